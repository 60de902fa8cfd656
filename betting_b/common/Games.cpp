#include "betting_b/common/Games.h"

#include "engine/core/ComponentRegistry.h"

// The timer is placed on an object of each game's scene.
TREVIK_REGISTER_COMPONENT(qel::greedy::utils::timer, "qel.greedy.utils.timer");
TREVIK_REGISTER_COMPONENT(lu::casino::greedy::utils::timer, "lu.casino.greedy.utils.timer");
TREVIK_REGISTER_COMPONENT(::timer, "timer");
TREVIK_REGISTER_COMPONENT(qel::phoenix::utils::timer, "qel.phoenix.utils.timer");
