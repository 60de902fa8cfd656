#include "betting_b/common/Games.h"

#include "engine/core/ComponentRegistry.h"

// The timer is placed on an object of each game's scene.
TREVIK_REGISTER_COMPONENT(qel::greedy::utils::timer, "qel.greedy.utils.timer");
TREVIK_REGISTER_COMPONENT(lu::casino::greedy::utils::timer, "lu.casino.greedy.utils.timer");
TREVIK_REGISTER_COMPONENT(::timer, "timer");
TREVIK_REGISTER_COMPONENT(qel::phoenix::utils::timer, "qel.phoenix.utils.timer");

// The frame ticker of the sprite-sheet animations.
TREVIK_REGISTER_COMPONENT(starlingswf::Ticker, "starlingswf.Ticker");
TREVIK_REGISTER_COMPONENT(qel::phoenix::starlingswf::Ticker, "qel.phoenix.starlingswf.Ticker");

// The game component and the sound manager are placed on objects of each game's scene.
TREVIK_REGISTER_COMPONENT(qel::greedy::Game, "qel.greedy.Game");
TREVIK_REGISTER_COMPONENT(lu::casino::greedy::Game, "lu.casino.greedy.Game");
TREVIK_REGISTER_COMPONENT(qel::horse::Game, "qel.horse.Game");
TREVIK_REGISTER_COMPONENT(qel::phoenix::Game, "qel.phoenix.Game");
TREVIK_REGISTER_COMPONENT(qel::greedy::manager::GameSoundManager, "qel.greedy.manager.GameSoundManager");
TREVIK_REGISTER_COMPONENT(lu::casino::greedy::manager::GameSoundManager, "lu.casino.greedy.manager.GameSoundManager");
TREVIK_REGISTER_COMPONENT(qel::horse::manager::GameSoundManager, "qel.horse.manager.GameSoundManager");
TREVIK_REGISTER_COMPONENT(qel::phoenix::manager::GameSoundManager, "qel.phoenix.manager.GameSoundManager");
