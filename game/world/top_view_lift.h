// Seen from above, the level flattens every piece onto the blocks' centre plane, where whatever
// stands on a block (a coin, the gate, a portal, a tree, a stone) would sink into it. While the
// top view is on, this raises what the piece draws by one cell so that it stands on that plane
// again. Only the drawn children move: the piece's own place, its colliders and triggers stay
// where the rules put them.
#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/scene.h"

namespace sanshi {

class TopViewLift : public eng::Component {
public:
    float height = 3;    // world units: one cell
    bool rider = false;  // a riding object: it returns with the riding objects, after the blocks
    // A drawn child also turned by `faceUpTurn` while lifted: the coin, an upright disc that
    // from above would show only its rim.
    eng::Ref<eng::GameObject> faceUp;
    eng::Quat faceUpTurn = eng::Quat::euler(90, 0, 0);

    bool Lifted() const { return lifted_; }
    void Raise();
    void Lower();

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    struct Moved {
        eng::Ref<eng::GameObject> visual;
        eng::Vec3 rest;  // its local position before the raise
        eng::Quat restTurn;
    };
    std::vector<Moved> moved_;
    void BlocksHome();
    void RidersHome();
    bool lifted_ = false;
};

}  // namespace sanshi
