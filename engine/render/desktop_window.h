// What the desktop's window system does for full screen. On X11 only a window manager that
// speaks the desktop hints (EWMH) grows a window to full screen on request; on a bare X
// server, or under a manager without them, the request is silently ignored and the window
// keeps its size while SDL believes it covers the display.
#pragma once

struct SDL_Window;

namespace engine {

// True when a full-screen request for `window` will be carried out by the desktop: not X11
// (SDL's other video systems do it themselves), or an X11 window manager that announces
// _NET_WM_STATE_FULLSCREEN.
bool DesktopHonoursFullscreen(SDL_Window* window);

}  // namespace engine
