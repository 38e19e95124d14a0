#pragma once
// Weak references to scene objects and components. A Ref reads as empty from the moment its
// target is destroyed (not only when the memory goes at the end of the frame), so game code
// keeps Refs across frames and raw pointers only within one call.

#include <cassert>
#include <memory>
#include <type_traits>

namespace pt {

// Shared by a target and every Ref to it; outlives the target.
struct Liveness {
  bool alive = true;
};
using LifeToken = std::shared_ptr<Liveness>;

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target_(target), life_(target ? target->Life() : nullptr) {}
  Ref(T& target) : Ref(&target) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

  // The target, or null once it is destroyed.
  T* Get() const { return life_ && life_->alive ? target_ : nullptr; }
  T* operator->() const {
    T* t = Get();
    assert(t && "Ref used after its target was destroyed: test it first");
    return t;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }
  void Reset() { *this = Ref(); }

 private:
  T* target_ = nullptr;
  LifeToken life_;
};

}  // namespace pt
