#pragma once
// A base for services that code without a context reaches as "the current one": the newest
// instance alive is current, and when it goes the newest one left is (tests nest them).

#include <algorithm>
#include <vector>

namespace pt {

template <class T>
class Innermost {
 public:
  static T* Current() {
    auto& alive = Alive();
    return alive.empty() ? nullptr : alive.back();
  }

 protected:
  Innermost() { Alive().push_back(static_cast<T*>(this)); }
  ~Innermost() { std::erase(Alive(), static_cast<T*>(this)); }
  Innermost(const Innermost&) = delete;
  Innermost& operator=(const Innermost&) = delete;

 private:
  static std::vector<T*>& Alive() {
    static std::vector<T*> alive;
    return alive;
  }
};

}  // namespace pt
