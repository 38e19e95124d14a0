#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   Sequence Blink() {
//     co_await Seconds{1.5f};   // scaled seconds
//     co_await NextFrame{};     // the next frame, after the tick pass
//     co_await EndOfFrame{};    // the end of this frame
//   }
//   ... StartSequence(Blink());
//
// Pass state to a sequence as by-value parameters: a lambda's captures are not kept in the
// coroutine frame.

#include <coroutine>
#include <memory>

namespace pt {

class Component;
class Scene;

// The running state of one sequence, shared by its owner and the scene's wait lists.
struct SequenceRecord : std::enable_shared_from_this<SequenceRecord> {
  std::coroutine_handle<> handle;
  Component* owner = nullptr;
  bool running = false;    // inside resume(): destroying must wait until it suspends
  bool cancelled = false;  // the owner was disabled or destroyed
  bool finished = false;

  // Resumes the coroutine; destroys it if it finished or was cancelled meanwhile.
  void Resume();
  void Cancel();
  void Destroy();
  Scene& GetScene() const;
};

class Sequence {
 public:
  struct promise_type {
    std::shared_ptr<SequenceRecord> record;
    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Sequence& operator=(Sequence&&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

 private:
  friend class Component;
  explicit Sequence(Handle h) : handle_(h) {}
  Handle handle_;
};

// Awaitables. Each registers the waiting sequence with its owner's scene.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

struct Seconds {
  float seconds = 0;
  // Zero or less does not wait at all.
  bool await_ready() const noexcept { return seconds <= 0; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

// Waits in unscaled seconds (still counts while the time scale is 0).
struct UnscaledSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return seconds <= 0; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace pt
