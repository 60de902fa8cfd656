#include <gtest/gtest.h>
#include "engine/core/World.h"
TEST(Smoke, Builds) { SUCCEED(); }
