#pragma once
// Typed pools of small records that are made and dropped often. One ObjectPool per game holds
// one ClassObjectPool per record type, made on first request. A pool with a maximum of 1 or
// more starts with that many fresh records and never keeps more; one with 0 or less starts
// empty and keeps any number. Records at rest are reused last in, first out, and are reset
// (recycleToObjectPool) when they come back. Main thread only.

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "betting_a/common/Singleton.h"

namespace qel::betting_a {

// A pooled record: resets itself when it goes back into a pool.
class ObjectPoolIT {
 public:
  virtual ~ObjectPoolIT() = default;
  virtual void recycleToObjectPool() = 0;
};

class IPoolClaer {
 public:
  virtual ~IPoolClaer() = default;
  virtual void clearPool() = 0;
};

template <class T>
class ClassObjectPool : public IPoolClaer {
 public:
  explicit ClassObjectPool(int maxCount) : maxCount(maxCount) {
    for (int i = 0; i < maxCount; ++i) pool.push_back(std::make_unique<T>());
  }

  // The most recently returned record; a fresh one when the stack is empty and
  // createIfPoolEmpty is set; none otherwise.
  std::unique_ptr<T> getObject(bool createIfPoolEmpty) {
    std::unique_ptr<T> obj;
    if (!pool.empty()) {
      obj = std::move(pool.back());
      pool.pop_back();
    } else if (createIfPoolEmpty) {
      obj = std::make_unique<T>();
    } else {
      return nullptr;
    }
    ++noRecycleCount;
    return obj;
  }

  // Keeps the record (reset) unless the stack is full; a record that is not kept is dropped.
  bool Recycle(std::unique_ptr<T> obj) {
    if (!obj) return false;
    --noRecycleCount;
    if (maxCount > 0 && static_cast<int>(pool.size()) >= maxCount) return false;
    obj->recycleToObjectPool();
    pool.push_back(std::move(obj));
    return true;
  }

  void clearPool() override { pool.clear(); }

  std::vector<std::unique_ptr<T>> pool;  // the top is the back
  int maxCount;
  int noRecycleCount = 0;
};

class ObjectPool : public Singleton<ObjectPool> {
 public:
  explicit ObjectPool(Game& game) : Singleton(game) {}

  // The pool of T; `maxCount` counts only when the pool is made.
  template <class T>
  ClassObjectPool<T>& GetOrCreateClassObjectPool(int maxCount) {
    auto it = classObjectPoolDic.find(typeid(T));
    if (it == classObjectPoolDic.end()) {
      it = classObjectPoolDic.emplace(typeid(T), std::make_unique<ClassObjectPool<T>>(maxCount)).first;
    }
    return static_cast<ClassObjectPool<T>&>(*it->second);
  }
  template <class T>
  std::unique_ptr<T> getObj() {
    return GetOrCreateClassObjectPool<T>(0).getObject(true);
  }
  template <class T>
  bool recycle(std::unique_ptr<T> obj) {
    return GetOrCreateClassObjectPool<T>(0).Recycle(std::move(obj));
  }
  void clear() {
    for (auto& [type, pool] : classObjectPoolDic) pool->clearPool();
  }

 private:
  std::unordered_map<std::type_index, std::unique_ptr<IPoolClaer>> classObjectPoolDic;
};

}  // namespace qel::betting_a
