#pragma once
// A value that takes no room until it is first written. A meter carries read results it may never
// read (a large installation holds ten thousand meters), so such a result is allocated when it is
// first filled. Until then every read sees T's default value, so readers cannot tell the
// difference; copies and comparisons are by value.

#include <cstddef>
#include <memory>

template <typename T>
class TLazyValue {
 public:
  TLazyValue() = default;
  TLazyValue(const TLazyValue& other) : value_(Clone(other)) {}
  TLazyValue(TLazyValue&&) noexcept = default;
  TLazyValue& operator=(const TLazyValue& other) {
    if (this != &other) value_ = Clone(other);
    return *this;
  }
  TLazyValue& operator=(TLazyValue&&) noexcept = default;
  ~TLazyValue() = default;

  /// The value, or T's default while nothing was written.
  const T& Read() const { return value_ ? *value_ : Default(); }
  /// The value to write into, allocated (as T's default) on the first call.
  T& Write() {
    if (!value_) value_ = std::make_unique<T>();
    return *value_;
  }
  /// Back to T's default, giving the room up.
  void Reset() { value_.reset(); }
  bool Allocated() const { return value_ != nullptr; }

  operator const T&() const { return Read(); }
  decltype(auto) operator[](std::size_t i) const { return Read()[i]; }
  /// Indexing a value that may be changed allocates it, as any write does.
  decltype(auto) operator[](std::size_t i) { return Write()[i]; }
  auto begin() const { return Read().begin(); }
  auto end() const { return Read().end(); }
  /// Iterating a value that may be changed allocates it, as indexing does.
  auto begin() { return Write().begin(); }
  auto end() { return Write().end(); }

  friend bool operator==(const TLazyValue& a, const TLazyValue& b) { return a.Read() == b.Read(); }
  friend bool operator==(const TLazyValue& a, const T& b) { return a.Read() == b; }

 private:
  static const T& Default() {
    static const T value{};
    return value;
  }
  static std::unique_ptr<T> Clone(const TLazyValue& other) {
    return other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
  }

  std::unique_ptr<T> value_;
};
