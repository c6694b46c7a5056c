/*
 * Keeps the pointer to the live game-services client, plus the default refusal of signed-out games
 * and the span names. The newest client built wins; a destructor clears the pointer only while it
 * still names that object, so destroying a replaced client leaves its successor live.
 */
#include "platform/game_services.h"

#include "engine/base/log.h"

namespace engine::platform {

GameServicesClient* GameServicesClient::current_ = nullptr;

GameServicesClient::GameServicesClient() {
    if (current_) Debug::LogWarning("game services: a second client replaces the live one");
    current_ = this;
}

GameServicesClient::~GameServicesClient() {
    if (current_ == this) current_ = nullptr;
}

bool GameServicesClient::KeepSignedOutGame(std::int64_t, const std::string&) {
    return false;
}

const char* TimeSpanName(LeaderboardTimeSpan span) {
    switch (span) {
        case LeaderboardTimeSpan::AllTime:
            return "all time";
        case LeaderboardTimeSpan::Weekly:
            return "weekly";
        case LeaderboardTimeSpan::Daily:
            return "daily";
    }
    return "unknown";
}

}  // namespace engine::platform
