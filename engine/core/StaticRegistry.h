#pragma once
// A registry that objects join and leave as they live (the recognisers that step, the machines
// that play, the calls that wait): made at its first use, like a function-local static, and
// destroyed with the other statics when the process ends. What the world still holds then (a
// process that ends without the module's quit) may be destroyed after it: from then on Get() is
// null, so such an object's leaving changes nothing.
//
//   struct Live { std::vector<Machine*> list; };  // a type of the file's own
//   Live& live() { return *engine::StaticRegistry<Live>::Get(); }
//   Machine::~Machine() { if (Live* l = engine::StaticRegistry<Live>::Get()) std::erase(l->list, this); }

namespace engine {

template <class T>
class StaticRegistry {
 public:
  // The registry, made at the first call; null once the process's end has destroyed it.
  static T* Get() {
    if (gone_) return nullptr;
    static Holder holder;
    return &holder.value;
  }

 private:
  struct Holder {
    T value;
    ~Holder() { gone_ = true; }  // before `value` goes: what its end reaches finds none
  };
  static inline bool gone_ = false;
};

}  // namespace engine
