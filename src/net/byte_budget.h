// One cap on bytes held in several places at once: poster bodies still
// arriving take their bytes as they come, the decoder the bytes it waits to
// decode; each gives them back once it lets them go.
#pragma once

#include <atomic>
#include <cstdint>

namespace yz::net {

class ByteBudget {
 public:
  explicit ByteBudget(std::int64_t capacity) : capacity_(capacity) {}
  ByteBudget(const ByteBudget&) = delete;
  ByteBudget& operator=(const ByteBudget&) = delete;

  // Takes `n` bytes; false, taking nothing, when they would pass the cap.
  bool Take(std::int64_t n) {
    std::int64_t held = held_.load();
    do {
      if (held + n > capacity_) return false;
    } while (!held_.compare_exchange_weak(held, held + n));
    return true;
  }
  // Takes `n` bytes even past the cap: for bytes that are already here and
  // only change hands.
  void Add(std::int64_t n) { held_ += n; }
  void Give(std::int64_t n) { held_ -= n; }
  std::int64_t Held() const { return held_.load(); }
  std::int64_t Capacity() const { return capacity_; }
  // Past this, little is left for another body to start with: a transfer
  // that would take from the budget waits rather than start.
  bool Spent() const { return Held() >= capacity_ - capacity_ / 8; }

 private:
  const std::int64_t capacity_;
  std::atomic<std::int64_t> held_{0};
};

}  // namespace yz::net
