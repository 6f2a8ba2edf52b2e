// A level played step by step as a player plays it: taps on the screen where a piece is seen,
// the HUD's view buttons, waits. The replay of recorded solutions and the level solver both
// drive the game through it, so what one finds the other plays back.
#pragma once

#include <optional>
#include <string>

#include "content/replay.h"
#include "engine/math/vec.h"

namespace sanshi {

// Where a tap on the piece of `cell` lands on the screen now, in screen pixels from the bottom
// left: the piece is to be seen and nothing hides it at that point. Otherwise nullopt with
// `error` saying why.
std::optional<eng::Vec2> cellTapPoint(eng::World& world, Cell cell, std::string& error);

class Replayer {
public:
    Replayer(eng::World& world, const StartOptions& options, float dt = kReplayFrame);

    // The start screen, then the level through the game manager's level load.
    bool enterLevel(int level, std::string& error);
    // Plays one step and waits until what it started is over; false with `error` when the step
    // cannot be played (a hidden piece, a view not offered) or its walk or push never ends.
    bool run(const SolutionStep& step, std::string& error);

    // Where a tap on the piece of `cell` lands on the screen: the piece is to be seen and nothing
    // hides it at that point. Otherwise nullopt with `error` saying why.
    std::optional<eng::Vec2> tapPoint(Cell cell, std::string& error);
    // The piece the level file put in `cell`, where it stands now; nullptr when none is seen.
    eng::GameObject* pieceOf(Cell cell);
    // Whether the HUD offers the button of `look` now (shown and not greyed).
    bool viewOffered(CameraLook look) const;
    // A walk, push, portal passage or view turn is still going on.
    bool busy() const;

    bool won() const { return won_; }
    eng::World& world() { return world_; }
    PlayerController* character() const { return player_; }
    double elapsed() const { return world_.time().time - start_; }
    float dt() const { return dt_; }
    void seconds(float s);
    void frames(int n);

private:
    bool settle(float maxSeconds);
    std::string stillRunning() const;
    bool tap(Cell cell, std::string& error);
    bool view(CameraLook look, std::string& error);

    static constexpr float kSettleSeconds = 20;
    eng::World& world_;
    float dt_;
    std::string contentDir_;
    PlayerController* player_ = nullptr;
    bool won_ = false, pushing_ = false, portaling_ = false;
    double start_ = 0;
};

}  // namespace sanshi
