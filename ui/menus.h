// Every screen of the game, for code that talks to several of them.
#pragma once

#include "ui/gameplay_menu.h"
#include "ui/help_menu.h"
#include "ui/info_menu.h"
#include "ui/language_menu.h"
#include "ui/level_end_menus.h"
#include "ui/level_list.h"
#include "ui/login_menu.h"
#include "ui/main_menu.h"
#include "ui/menu.h"
#include "ui/pause_menu.h"
#include "ui/settings_menu.h"
