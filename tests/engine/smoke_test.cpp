/*
 * Steps an empty world once and expects one counted frame.
 */
#include <gtest/gtest.h>
#include "engine/scene/world.h"
TEST(Smoke, WorldSteps) { eng::World w; w.step(0.1f); EXPECT_EQ(w.time().frameCount, 1u); }
