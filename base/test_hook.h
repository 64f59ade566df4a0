#pragma once
// A replaceable step for tests: a place where the program calls a system
// service (a dialog, a message box, write(2)) and a test may stand in for
// it. Empty, the program does the real thing. A test installs its function
// for the life of a ScopedHook, which puts back whatever was there before,
// so tests can nest and never leak a stand-in into the next test.

#include <functional>
#include <utility>

namespace kilovue {

template <typename Signature>
class ScopedHook;

template <typename Signature>
class TestHook {
public:
    explicit operator bool() const { return static_cast<bool>(function_); }

    template <typename... Args>
    decltype(auto) operator()(Args&&... args) const {
        return function_(std::forward<Args>(args)...);
    }

private:
    friend class ScopedHook<Signature>;
    std::function<Signature> function_;
};

template <typename Signature>
class [[nodiscard]] ScopedHook {
public:
    ScopedHook(TestHook<Signature>& hook, std::function<Signature> function)
        : hook_(hook), previous_(std::exchange(hook.function_, std::move(function))) {}
    ~ScopedHook() { hook_.function_ = std::move(previous_); }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

private:
    TestHook<Signature>& hook_;
    std::function<Signature> previous_;
};

template <typename Signature, typename Function>
ScopedHook(TestHook<Signature>&, Function) -> ScopedHook<Signature>;

}  // namespace kilovue
