#pragma once
// Sprite-sheet animations of the family-B games: the "swf" data (a JSON document of symbols and
// frames over a sprite sheet), the objects made from it and the clock that plays its clips.
//
//   auto swf = Swf::Create(data, sheetDescription, assets, ticker, 24, profile);
//   auto clip = swf->createMovie("mc_run");      // shows frame 0 and plays
//   clip->on("complete", Listener(...));         // the end of its range
//   ticker.tick(17);                             // each engine frame, elapsed milliseconds
//
// The swf JSON has sections "spr", "img", "mc", "s9", ... from symbol name to entry; records
// are arrays read by position (see the creation operations). Positions that a record lacks
// read as 0 (or the empty text); symbols that a frame names but the clip has no object for
// are skipped. All on the main thread.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "betting_b/common/Callbacks.h"
#include "betting_b/common/Emitter.h"
#include "betting_b/common/GameProfile.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Component.h"
#include "engine/ui/Widgets.h"

namespace betting_b {

// The blend-mode names of the data: "normal" and "add"; other names change nothing.
struct SwfBlendMode {
  static void setBlendMode(engine::ui::Node& display, const std::string& blendMode);
};

class ISwfAnimation {
 public:
  virtual ~ISwfAnimation() = default;
  virtual void update() = 0;
};

// The frame clock of one swf: gathers elapsed time and advances its clips at most once a call.
// Clips are held weakly: one that has gone is dropped.
class SwfUpdateManager {
 public:
  static std::shared_ptr<SwfUpdateManager> createSwfUpdateManager(int fps, bool fractionalTime = false);
  void setFps(int fps);
  void addSwfAnimation(const std::shared_ptr<ISwfAnimation>& animation);
  void removeSwfAnimation(const std::shared_ptr<ISwfAnimation>& animation);
  static void clearQueue(SwfUpdateManager& updateManager);
  void update(double time);

  int fps() const { return fps_; }
  double fpsTime() const { return fpsTime_; }
  double currentTime() const { return currentTime_; }
  // Whether the clip takes part in advances now (registered, queues aside).
  bool holds(const ISwfAnimation* animation) const;
  std::size_t animationCount() const { return animations_.size(); }

 private:
  explicit SwfUpdateManager(bool fractionalTime) : fractional_(fractionalTime) {}
  bool fractional_;
  int fps_ = 0;
  double fpsTime_ = 0;
  double currentTime_ = 0;
  std::vector<std::weak_ptr<ISwfAnimation>> animations_;
  std::vector<std::weak_ptr<ISwfAnimation>> addQueue_;
  std::vector<std::weak_ptr<ISwfAnimation>> removeQueue_;
};

// The per-frame millisecond tick of one game: callbacks taking the elapsed milliseconds.
using TickCallback = Delegate<void(double)>;
class SwfTicks {
 public:
  explicit SwfTicks(const SwfProfile& profile) : profile_(profile) {}
  void register_(TickCallback func, const void* self = nullptr);
  void unregister(const TickCallback& func, const void* self = nullptr);
  void clearAll() { func_list.clear(); }
  // One engine frame of `frameSeconds`: every callback with the milliseconds (rounded up in
  // H, as they are in P); a change of the list during the tick applies from the next one.
  void tick(double frameSeconds);
  std::vector<TickCallback> func_list;

 private:
  SwfProfile profile_;
};

// The scene component that ticks a game's callbacks each engine frame; the last to wake is the
// instance.
class TickerComponent : public engine::Component {
 public:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  SwfTicks& ticks() { return ticks_; }
  void register_(TickCallback func, const void* self = nullptr) { ticks_.register_(std::move(func), self); }
  void unregister(const TickCallback& func, const void* self = nullptr) { ticks_.unregister(func, self); }
  void clearAll() { ticks_.clearAll(); }

 protected:
  TickerComponent(SwfTicks& ticks, engine::Ref<TickerComponent>& instance, bool clearsOnDestroy)
      : ticks_(ticks), instance_(instance), clearsOnDestroy_(clearsOnDestroy) {}

 private:
  SwfTicks& ticks_;
  engine::Ref<TickerComponent>& instance_;
  bool clearsOnDestroy_;
};

template <class Game>
class Ticker final : public TickerComponent {
 public:
  Ticker() : TickerComponent(ticks(), ticker(), Game::profile.swf.tickerIgnoresRepeat) {}
  static SwfTicks& ticks() {
    static SwfTicks t(Game::profile.swf);
    return t;
  }
  static engine::Ref<TickerComponent>& ticker() {
    static engine::Ref<TickerComponent> instance;
    return instance;
  }
  static TickerComponent* getInstance() { return ticker().get(); }
};

class SwfMovieClip;
class Swf;

// A container with typed child lookups (a child of another kind is a caller error and throws
// engine::ui::InvalidCastError).
class SwfSprite : public engine::ui::Component {
 public:
  engine::ui::TextField* getTextField(const std::string& name);
  SwfMovieClip* getMovie(const std::string& name);
  SwfSprite* getSprite(const std::string& name);
  SwfSprite* getChildByName(const std::string& name) { return getSprite(name); }
  engine::ui::Image* getImage(const std::string& name);

 private:
  template <class T>
  T* Typed(const std::string& name);
};

using SwfPools = std::vector<std::pair<std::string, std::vector<engine::ui::NodePtr>>>;

class SwfMovieClip : public SwfSprite, public ISwfAnimation, public Emitter {
 public:
  // Shows frame 0 and plays (queued with the update manager).
  static std::shared_ptr<SwfMovieClip> Create(Value frames, Value labels, SwfPools displayObjects,
                                              std::shared_ptr<SwfUpdateManager> owner, Value frameEvents = nullptr);

  void setCurrentFrame(int frame);
  int getCurrentFrame() const { return currentFrame_; }
  void play();
  void stop(bool stopChild = true);
  void gotoAndStop(const Value& frame, bool stopChild = true);
  void gotoAndPlay(const Value& frame);
  void gotoAndPlayWithLable(const std::string& lable, const Value& frame = nullptr);
  bool isPlay() const { return isPlay_; }
  int totalFrames() const { return static_cast<int>(frames_.size()); }
  const std::string& currentLabel() const { return currentLabel_; }
  std::vector<std::string> labels() const;
  const Value& labelsData() const { return labels_; }
  bool hasLabel(const std::string& label) const;
  void update() override;
  void Dispose() override;

  bool loop = true;
  int startFrame() const { return startFrame_; }
  int endFrame() const { return endFrame_; }
  const SwfPools& displayObjects() const { return displayObjects_; }

  SwfMovieClip(Value frames, Value labels, SwfPools displayObjects, std::shared_ptr<SwfUpdateManager> owner,
               Value frameEvents);

 private:
  void goTo(const Value& frame);
  void goToFrameWithLable(const std::string& lable, const Value& frame);
  const Value* getLabelData(const std::string& label) const;
  std::shared_ptr<SwfMovieClip> self();
  // One record of a frame, read from the data once: what showing it sets on its object.
  struct FrameRecord {
    std::size_t pool = 0;     // in displayObjects_
    std::size_t object = 0;   // in that pool
    bool found = false;       // false when no pool holds the record's object
    float alpha = 0, x = 0, y = 0;
    std::string name;
    enum class Shape { Sized, Transform, Skew } shape = Shape::Skew;
    float a = 0, b = 0, c = 0, d = 0;  // size (a, b), transform (a, b, c, d), skew (a, b) and scale (c, d)
    std::optional<engine::ui::BlendMode> blend;  // none leaves the object's as it is
  };
  struct FrameRecords {
    bool read = false;
    bool list = false;  // false for a frame that is not a list of records
    std::vector<FrameRecord> records;
  };
  // The records of a frame, read on its first showing; null for a frame that is not a list.
  const std::vector<FrameRecord>* Records(int frame);
  engine::ui::Node* PoolObject(const FrameRecord& record) const;

  std::shared_ptr<SwfUpdateManager> owner_;
  Value frames_;
  Value labels_;
  Value frameEvents_;
  SwfPools displayObjects_;
  std::vector<FrameRecords> records_;  // by frame
  int startFrame_ = 0;
  int endFrame_ = -1;
  int currentFrame_ = 0;
  std::string currentLabel_;
  bool isPlay_ = false;
};

// The game's sprites and the textures made from them (one texture per sprite, shared by its
// images); the texture's drawing offset is the sprite's pivot.
class SwfAssetManager {
 public:
  void addSpriteSheet(const std::string& name, const engine::SpriteSheet& spriteSheep);
  std::shared_ptr<engine::ui::Image> createBitmap(const std::string& name);
  std::shared_ptr<const engine::Sprite> getSprite(const std::string& name) const;

 private:
  std::map<std::string, engine::ui::TexturePtr> textures_;
  std::map<std::string, std::shared_ptr<const engine::Sprite>> sprites_;
};

// One loaded swf: its data, the sprite-sheet description and the creation operations.
class Swf : public std::enable_shared_from_this<Swf> {
 public:
  static constexpr const char* dataKey_Sprite = "spr";
  static constexpr const char* dataKey_Image = "img";
  static constexpr const char* dataKey_MovieClip = "mc";
  static constexpr const char* dataKey_TextField = "text";
  static constexpr const char* dataKey_Button = "btn";
  static constexpr const char* dataKey_Scale9 = "s9";
  static constexpr const char* dataKey_ShapeImg = "shapeImg";
  static constexpr const char* dataKey_Component = "comp";
  static constexpr const char* dataKey_Particle = "particle";

  // Registers the update manager with `ticks`.
  static std::shared_ptr<Swf> Create(Value swfData, Value jsonData, std::shared_ptr<SwfAssetManager> assetManager,
                                     SwfTicks& ticks, int fps = 24, bool fractionalTime = false);
  ~Swf();

  void addUpdateEventListener();
  void removeUpdateEventListener();
  void clearUpdateQueue();

  // A sprite or movie clip asked for makes at most kMaxObjectsPerCreation display objects
  // (itself and each object made under it through every symbol it names, each counted once),
  // nesting at most kMaxNesting deep (the shipped movies make a dozen at most): past them, or
  // for a symbol that names itself, the error is logged and it is not made (none, as for a
  // symbol the data lacks).
  static constexpr int kMaxObjectsPerCreation = 2000;
  static constexpr int kMaxNesting = 64;

  // The creation operations; a record type without one throws std::invalid_argument.
  engine::ui::NodePtr Create(const std::string& type, const std::string& name, const Value* data);
  std::shared_ptr<SwfSprite> createSprite(const std::string& name, const Value* data = nullptr);
  std::shared_ptr<SwfMovieClip> createMovie(const std::string& name, const Value* data = nullptr);
  std::shared_ptr<engine::ui::Image> createImage(const std::string& name, const Value* data = nullptr);
  std::shared_ptr<engine::ui::Image> createS9Image(const std::string& name, const Value* data = nullptr);
  std::shared_ptr<engine::ui::Image> createShapeImage(const std::string& name, const Value* data = nullptr);
  std::shared_ptr<engine::ui::TextField> createTextField(const std::string& name, const Value* data = nullptr);
  const Value& getMovieData() const;

  const std::shared_ptr<SwfUpdateManager>& swfUpdateManager() const { return updateManager_; }
  const std::shared_ptr<SwfAssetManager>& assetManager() const { return assetManager_; }

  Swf(Value swfData, Value jsonData, std::shared_ptr<SwfAssetManager> assetManager, SwfTicks& ticks, int fps,
      bool fractionalTime);

 private:
  const Value* Section(const char* key, const std::string& name) const;
  void OnTick(double time);

  // The creation asked for from outside that is being made, and how far it has come.
  struct Creation {
    int depth = 0;
    int made = 0;
    std::string name;
    bool refused = false;
  };
  class Nesting;
  // Counts `n` more display objects of the creation; false once it is refused.
  bool Count(double n, const std::string& symbol);
  Creation creation_;

  Value swfData_;
  Value jsonData_;
  std::shared_ptr<SwfAssetManager> assetManager_;
  std::shared_ptr<SwfUpdateManager> updateManager_;
  SwfTicks& ticks_;
};

}  // namespace betting_b
