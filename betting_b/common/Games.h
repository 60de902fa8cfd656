#pragma once
// Each family-B game's names for its copy of the shared frame: the greedy wheel
// (qel::greedy), its carnival edition (lu::casino::greedy), the horse race (global namespace
// for the Pomelo layer, qel::horse for the rest) and the phoenix slot (qel::phoenix, which
// talks HTTP and has no Pomelo layer). Each game's `Context()` is its GameContext, which
// holds the class-wide state of its socket facade, services, event catalogue, environment
// (`QEGame()`), locale, logger and random numbers (`Context().random()`).

#include "betting_b/common/Cc.h"
#include "betting_b/common/DynValue.h"
#include "betting_b/common/Easing.h"
#include "betting_b/common/Egret.h"
#include "betting_b/common/Emitter.h"
#include "betting_b/common/Game.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/GameEvent.h"
#include "betting_b/common/GameProfile.h"
#include "betting_b/common/GameSoundManager.h"
#include "betting_b/common/GameUtil.h"
#include "betting_b/common/Heartbeat.h"
#include "betting_b/common/InitSequence.h"
#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/ModServiceBase.h"
#include "betting_b/common/PomeloClient.h"
#include "betting_b/common/Protocol.h"
#include "betting_b/common/QEGame.h"
#include "betting_b/common/ResourceManager.h"
#include "betting_b/common/ServiceDef.h"
#include "betting_b/common/Signal.h"
#include "betting_b/common/Socket.h"
#include "betting_b/common/Swf.h"
#include "betting_b/common/SwfAssets.h"
#include "betting_b/common/Timer.h"

// The pop-up names, one class for the four games.
namespace Assets::Scripts::ui {
using PopUpIds = betting_b::PopUpIds;
}  // namespace Assets::Scripts::ui

namespace qel::greedy::utils {
using Emitter = betting_b::Emitter;
using timer = betting_b::Timer<betting_b::GreedyGame>;
}  // namespace qel::greedy::utils

namespace qel::greedy::pomelo {
using Protocol = betting_b::Protocol;
using pomelo_client = betting_b::PomeloClientInterface;
using pomelo_client_websocket = betting_b::PomeloClientWebSocket<betting_b::GreedyGame>;
}  // namespace qel::greedy::pomelo

namespace qel::greedy {
inline betting_b::GameContext& Context() { return betting_b::ContextOf<betting_b::GreedyGame>(); }
}  // namespace qel::greedy

namespace qel::greedy::network {
using Socket = betting_b::Socket;
}  // namespace qel::greedy::network

namespace qel::greedy::mod {
using IServiceDef = betting_b::IServiceDef;
using ServiceDef = betting_b::ServiceDef;
using IModService = betting_b::IModService;
using ModServiceBase = betting_b::ModServiceBase;
}  // namespace qel::greedy::mod

namespace lu::casino::greedy::utils {
using Emitter = betting_b::Emitter;
using timer = betting_b::Timer<betting_b::CarnivalGame>;
}  // namespace lu::casino::greedy::utils

namespace lu::casino::greedy::pomelo {
using Protocol = betting_b::Protocol;
using pomelo_client = betting_b::PomeloClientInterface;
using pomelo_client_websocket = betting_b::PomeloClientWebSocket<betting_b::CarnivalGame>;
}  // namespace lu::casino::greedy::pomelo

namespace lu::casino::greedy {
inline betting_b::GameContext& Context() { return betting_b::ContextOf<betting_b::CarnivalGame>(); }
}  // namespace lu::casino::greedy

namespace lu::casino::greedy::network {
using Socket = betting_b::Socket;
}  // namespace lu::casino::greedy::network

namespace lu::casino::greedy::model {
using IServiceDef = betting_b::IServiceDef;
using ServiceDef = betting_b::CarnivalServiceDef;
using IModService = betting_b::IModService;
using ModServiceBase = betting_b::ModServiceBase;
}  // namespace lu::casino::greedy::model

// The horse race keeps these in the global namespace.
using Protocol = betting_b::Protocol;
using Emitter = betting_b::Emitter;
using timer = betting_b::Timer<betting_b::HorseGame>;
using pomelo_client = betting_b::PomeloClientInterface;
using pomelo_client_websocket = betting_b::PomeloClientWebSocket<betting_b::HorseGame>;

namespace qel::horse {
inline betting_b::GameContext& Context() { return betting_b::ContextOf<betting_b::HorseGame>(); }
}  // namespace qel::horse

namespace qel::horse::network {
using Socket = betting_b::Socket;
}  // namespace qel::horse::network

namespace qel::horse::mod {
using IServiceDef = betting_b::IServiceDef;
using ServiceDef = betting_b::ServiceDef;
using IModService = betting_b::IModService;
using ModServiceBase = betting_b::ModServiceBase;
}  // namespace qel::horse::mod

namespace qel::phoenix {
inline betting_b::GameContext& Context() { return betting_b::ContextOf<betting_b::PhoenixGame>(); }
}  // namespace qel::phoenix

namespace qel::phoenix::utils {
using timer = betting_b::Timer<betting_b::PhoenixGame>;
}  // namespace qel::phoenix::utils

// The frame pieces every game names alike: `QEGame()` and `QEGameEnv` in the game's
// namespace, the signals and the event catalogue in `game`, the locale model in `model`, the
// logger in `utils`.
#define TREVIK_FAMB_GAME_NAMES(NS, GAME)                                         \
  namespace NS {                                                                  \
  inline betting_b::QEGame& QEGame() { return Context().qeGame(); }               \
  using QEGameEnv = betting_b::QEGameEnv;                                         \
  }                                                                               \
  namespace NS::game {                                                            \
  using Signal = betting_b::Signal;                                               \
  using SignalBinding = betting_b::SignalBinding;                                 \
  using SignalListener = betting_b::SignalListener;                               \
  using GameEvent = betting_b::GameEventOf<betting_b::GAME>;                      \
  }                                                                               \
  namespace NS::model {                                                           \
  using LocaleModel = betting_b::LocaleModelOf<betting_b::GAME>;                  \
  }                                                                               \
  namespace NS::utils {                                                           \
  using LoggerOption = betting_b::LoggerOption;                                   \
  using Logger = betting_b::LoggerOf<betting_b::GAME>;                            \
  }

TREVIK_FAMB_GAME_NAMES(qel::greedy, GreedyGame)
TREVIK_FAMB_GAME_NAMES(lu::casino::greedy, CarnivalGame)
TREVIK_FAMB_GAME_NAMES(qel::horse, HorseGame)
TREVIK_FAMB_GAME_NAMES(qel::phoenix, PhoenixGame)
#undef TREVIK_FAMB_GAME_NAMES

// The game component, the init chain and the two managers, named alike in every game.
#define TREVIK_FAMB_STARTUP_NAMES(NS, GAME)                                   \
  namespace NS {                                                              \
  using Game = betting_b::GameOf<betting_b::GAME>;                            \
  }                                                                           \
  namespace NS::init {                                                        \
  using SequenceInit = betting_b::SequenceInit;                               \
  using BaseInit = betting_b::BaseInit;                                       \
  using DetermineLocale = betting_b::DetermineLocale;                         \
  using AddedToStage = betting_b::AddedToStage;                               \
  using LoadGameResource = betting_b::LoadGameResource;                       \
  }                                                                           \
  namespace NS::manager {                                                     \
  using ResourceManager = betting_b::ResourceManagerOf<betting_b::GAME>;      \
  using GameSoundManager = betting_b::GameSoundManager<betting_b::GAME>;      \
  }

TREVIK_FAMB_STARTUP_NAMES(qel::greedy, GreedyGame)
TREVIK_FAMB_STARTUP_NAMES(lu::casino::greedy, CarnivalGame)
TREVIK_FAMB_STARTUP_NAMES(qel::horse, HorseGame)
TREVIK_FAMB_STARTUP_NAMES(qel::phoenix, PhoenixGame)
#undef TREVIK_FAMB_STARTUP_NAMES

// What differs: the text lookup (`Tools`, the phoenix slot's `Lang`), the phoenix slot's two
// extra utilities, the carnival edition's rank countdown and screen layout.
namespace qel::greedy::game {
using Tools = betting_b::ToolsOf<betting_b::GreedyGame>;
}  // namespace qel::greedy::game
namespace qel::greedy::utils {
using GameUtil = betting_b::GameUtilOf<betting_b::GreedyGame>;
using TextUtil = betting_b::TextUtil;
}  // namespace qel::greedy::utils

namespace lu::casino::greedy {
using ScreenType = betting_b::ScreenType;
}  // namespace lu::casino::greedy
namespace lu::casino::greedy::game {
using Tools = betting_b::ToolsOf<betting_b::CarnivalGame>;
}  // namespace lu::casino::greedy::game
namespace lu::casino::greedy::utils {
using GameUtil = betting_b::GameUtilOf<betting_b::CarnivalGame>;
using TextUtil = betting_b::RankTextUtilOf<betting_b::CarnivalGame>;
}  // namespace lu::casino::greedy::utils

namespace qel::horse::game {
using Tools = betting_b::ToolsOf<betting_b::HorseGame>;
}  // namespace qel::horse::game
namespace qel::horse::utils {
using GameUtil = betting_b::GameUtilOf<betting_b::HorseGame>;
using TextUtil = betting_b::TextUtil;
}  // namespace qel::horse::utils

namespace qel::phoenix::game {
using Lang = betting_b::LangOf<betting_b::PhoenixGame>;
}  // namespace qel::phoenix::game
namespace qel::phoenix::utils {
using GameUtil = betting_b::SlotGameUtilOf<betting_b::PhoenixGame>;
using TextUtil = betting_b::TextUtil;
}  // namespace qel::phoenix::utils

// The sprite-sheet animations: H's namespace `starlingswf`, P's `qel::phoenix::starlingswf`.
#define TREVIK_FAMB_SWF_NAMES(NS, GAME)            \
  namespace NS {                                  \
  using Swf = betting_b::Swf;                     \
  using SwfAssetManager = betting_b::SwfAssetManager; \
  using SwfBlendMode = betting_b::SwfBlendMode;   \
  using SwfSprite = betting_b::SwfSprite;         \
  using ISwfAnimation = betting_b::ISwfAnimation; \
  using SwfMovieClip = betting_b::SwfMovieClip;   \
  using SwfUpdateManager = betting_b::SwfUpdateManager; \
  using Ticker = betting_b::Ticker<betting_b::GAME>; \
  }
TREVIK_FAMB_SWF_NAMES(starlingswf, HorseGame)
TREVIK_FAMB_SWF_NAMES(qel::phoenix::starlingswf, PhoenixGame)

// The preloader and the swf cache in the `game` namespace of H and P.
namespace qel::horse::game {
using AddressableManager = betting_b::AddressableManager;
using AssetManager = betting_b::AssetManager;
}  // namespace qel::horse::game
namespace qel::phoenix::game {
using AddressableManager = betting_b::AddressableManager;
using AssetManager = betting_b::AssetManager;
}  // namespace qel::phoenix::game
namespace qel::horse::utils {
using cc = betting_b::CcOf<betting_b::HorseGame>;
using Tween = betting_b::TweenOf<betting_b::HorseGame>;
}  // namespace qel::horse::utils
namespace qel::phoenix::utils {
using cc = betting_b::CcOf<betting_b::PhoenixGame>;
using Tween = betting_b::TweenOf<betting_b::PhoenixGame>;
using Point = betting_b::EgretPoint;
using Rectangle = betting_b::EgretRectangle;
}  // namespace qel::phoenix::utils
namespace qel::greedy::utils {
using cc = betting_b::CcOf<betting_b::GreedyGame>;
}  // namespace qel::greedy::utils
namespace lu::casino::greedy::utils {
using cc = betting_b::CcOf<betting_b::CarnivalGame>;
}  // namespace lu::casino::greedy::utils

// The position curves: one table, which the greedy editions and the phoenix slot name in their
// `ui::utils` (the horse race names it with its race classes).
namespace qel::greedy::ui::utils {
using Easing = betting_b::Easing;
}  // namespace qel::greedy::ui::utils
namespace lu::casino::greedy::ui::utils {
using Easing = betting_b::Easing;
}  // namespace lu::casino::greedy::ui::utils
namespace qel::phoenix::ui::utils {
using Easing = betting_b::Easing;
}  // namespace qel::phoenix::ui::utils
