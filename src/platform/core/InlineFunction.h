// InlineFunction<R(Args...)>: a move-only callable holder that keeps callables of up to
// INLINE_BYTES (a few Refs and numbers: what tweens and deferred calls capture) inside itself,
// so making one allocates nothing. Larger callables, or ones that may throw when moved, go to the
// heap. An empty std::function or a null function pointer makes an empty holder.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace Engine {

namespace InlineFunctionDetail {
// Picks out std::function, whose empty state the constructor must test; other class types are
// stored untested.
template <class T> struct IsStdFunction : std::false_type {};
template <class S> struct IsStdFunction<std::function<S>> : std::true_type {};
// A void signature discards the result, so a callable that returns a value fits it too.
template <class R, class F, class... A> R Call(F& f, A&&... a) {
    if constexpr (std::is_void_v<R>)
        std::invoke(f, std::forward<A>(a)...);
    else
        return std::invoke(f, std::forward<A>(a)...);
}
} // namespace InlineFunctionDetail

template <class Signature> class InlineFunction;

// The callable's type is known only to the table behind ops. A null ops means empty, and storage
// then holds no object.
template <class R, class... Args> class InlineFunction<R(Args...)> {
public:
    static constexpr std::size_t INLINE_BYTES = 64;

    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}
    // InlineFunction itself is excluded so that a move reaches the move constructor instead of
    // wrapping one holder in another. The callable must accept calls as an lvalue, since the
    // holder may call it repeatedly.
    template <class F, class D = std::decay_t<F>>
    requires(!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>) InlineFunction(F&& f) {
        if constexpr (std::is_pointer_v<D> || InlineFunctionDetail::IsStdFunction<D>::value)
            if (!f) return;
        if constexpr (Fits<D>()) {
            ::new (static_cast<void*>(storage)) D(std::forward<F>(f));
            ops = &InlineOps<D>;
        } else {
            *reinterpret_cast<D**>(storage) = new D(std::forward<F>(f));
            ops = &HeapOps<D>;
        }
    }
    InlineFunction(InlineFunction&& other) noexcept { Take(other); }
    // Without the self test, Clear would destroy the very callable that Take is about to move.
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Clear();
            Take(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Clear();
        return *this;
    }
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, InlineFunction>) InlineFunction& operator=(F&& f) {
        // The new holder is built first, so if that throws, the old callable stays in place.
        return *this = InlineFunction(std::forward<F>(f));
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Clear(); }

    explicit operator bool() const noexcept { return ops != nullptr; }
    // Const covers the holder only, as with std::function: the callable may still change its own
    // state.
    R operator()(Args... args) const {
        if (!ops) throw std::bad_function_call();
        return ops->invoke(const_cast<std::byte*>(storage), std::forward<Args>(args)...);
    }
    // Whether the callable sits in the holder itself (tests and benchmarks).
    bool IsInline() const noexcept { return ops && ops->isInline; }

private:
    // One constant table exists per callable type and storage kind, so each holder carries a
    // single pointer for all operations.
    struct Ops {
        R (*invoke)(std::byte*, Args&&...);
        // Also ends the life of the source object, so the caller must not destroy it again.
        void (*move)(std::byte* from, std::byte* to) noexcept;
        void (*destroy)(std::byte*) noexcept;
        bool isInline;
    };
    // The move must not throw because the table's move is noexcept, where an exception would end
    // the program. A capture of 64 bytes fits; one of 72 goes to the heap.
    template <class D> static constexpr bool Fits() {
        return sizeof(D) <= INLINE_BYTES && alignof(D) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<D>;
    }
    // launder is needed because the pointer comes from the byte array, not from the placement new
    // that made the object.
    template <class D> static D& InlineRef(std::byte* s) { return *std::launder(reinterpret_cast<D*>(s)); }
    template <class D> static D*& HeapRef(std::byte* s) { return *reinterpret_cast<D**>(s); }

    template <class D>
    static constexpr Ops InlineOps{[](std::byte* s, Args&&... a) -> R { return InlineFunctionDetail::Call<R>(InlineRef<D>(s), std::forward<Args>(a)...); },
                                   [](std::byte* from, std::byte* to) noexcept {
                                       ::new (static_cast<void*>(to)) D(std::move(InlineRef<D>(from)));
                                       InlineRef<D>(from).~D();
                                   },
                                   [](std::byte* s) noexcept { InlineRef<D>(s).~D(); }, true};
    // Moving hands over the pointer and leaves the callable where it is, so its size and its move
    // constructor don't matter.
    template <class D>
    static constexpr Ops HeapOps{[](std::byte* s, Args&&... a) -> R { return InlineFunctionDetail::Call<R>(*HeapRef<D>(s), std::forward<Args>(a)...); },
                                 [](std::byte* from, std::byte* to) noexcept { HeapRef<D>(to) = HeapRef<D>(from); },
                                 [](std::byte* s) noexcept { delete HeapRef<D>(s); }, false};

    // Expects this holder to be empty, as a callable already here would be overwritten without
    // being destroyed. The source ends up empty.
    void Take(InlineFunction& other) noexcept {
        if (!other.ops) return;
        other.ops->move(other.storage, storage);
        ops = std::exchange(other.ops, nullptr);
    }
    // ops is nulled before the destroy call, so a destructor that reaches back to this holder
    // finds it empty.
    void Clear() noexcept {
        if (const Ops* o = std::exchange(ops, nullptr)) o->destroy(storage);
    }

    // The alignment matches the limit tested in Fits.
    alignas(std::max_align_t) std::byte storage[INLINE_BYTES];
    const Ops* ops = nullptr;
};

// A deferred call that keeps what it captured inside itself.
using InlineAction = InlineFunction<void()>;

} // namespace Engine
