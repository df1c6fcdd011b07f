// Delegates: a callable with an identity, the bound object plus the operation, equal when both agree.
// Two delegates made separately for the same object and member function are equal; a delegate made
// from a closure is equal only to its copies. A multicast Event is an ordered list of delegates.
//
// Binding to an engine object (a host::Object) does not keep it alive: calling a delegate whose object
// has been destroyed throws NullReferenceException. Binding a shared_ptr keeps the object alive.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/core/Errors.h"
#include "host/core/Object.h"

namespace liftoff::host {

template <typename Signature>
class Delegate;

template <typename R, typename... A>
class Delegate<R(A...)> {
public:
    /// An empty delegate; calling it throws NullReferenceException.
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    /// A delegate for a free or static function (identity: the function).
    Delegate(R (*function)(A...)) : target_(reinterpret_cast<const void*>(function)), thunk_(&PointerThunk) {
        if (function == nullptr) thunk_ = &EmptyThunk;
    }

    /// A delegate for a closure; identity is this closure object, shared by copies of the delegate.
    template <typename F>
        requires(!std::is_same_v<std::decay_t<F>, Delegate> && !std::is_pointer_v<std::decay_t<F>> &&
                 std::is_invocable_r_v<R, std::decay_t<F>&, A...>)
    // NOLINTNEXTLINE(bugprone-forwarding-reference-overload): the constraint keeps copies and moves away
    Delegate(F&& f) {
        auto holder = std::make_shared<std::decay_t<F>>(std::forward<F>(f));
        target_ = holder.get();
        hold_ = std::move(holder);
        thunk_ = &ClosureThunk<std::decay_t<F>>;
    }

    /// A delegate for the free function F.
    template <auto F>
    static Delegate Bind() {
        Delegate d;
        d.thunk_ = &FreeThunk<F>;
        return d;
    }

    /// A delegate for member function M of `object`. An engine object is not kept alive.
    template <auto M, typename C>
    static Delegate Bind(C* object) {
        Delegate d;
        d.target_ = object;
        d.thunk_ = &MemberThunk<M, C>;
        if constexpr (std::is_base_of_v<Object, C>) {
            if (object != nullptr) d.life_ = static_cast<const Object*>(object)->LifeToken();
            d.weak_ = true;
        }
        return d;
    }

    /// A delegate for member function M of `object`, keeping it alive.
    template <auto M, typename C>
    static Delegate Bind(std::shared_ptr<C> object) {
        Delegate d;
        d.target_ = object.get();
        d.thunk_ = &MemberThunk<M, C>;
        d.hold_ = std::move(object);
        return d;
    }

    /// Calls the target; throws NullReferenceException for an empty delegate.
    R operator()(A... args) const { return thunk_(*this, std::forward<A>(args)...); }

    explicit operator bool() const { return thunk_ != &EmptyThunk; }
    bool operator==(const Delegate& other) const { return target_ == other.target_ && thunk_ == other.thunk_; }
    bool operator==(std::nullptr_t) const { return thunk_ == &EmptyThunk; }

    /// Whether the delegate keeps its target alive (a closure or a shared object). A caller that may
    /// drop the delegate while it runs calls a copy of such a delegate.
    bool OwnsTarget() const { return static_cast<bool>(hold_); }

    /// The bound object (null for a free function); identity only.
    const void* Target() const { return target_; }

private:
    using Thunk = R (*)(const Delegate&, A...);

    // The thunk of an empty delegate, so that a call needs no test of its own.
    [[noreturn]] static R EmptyThunk(const Delegate&, A...) { throw NullReferenceException(); }

    static R PointerThunk(const Delegate& d, A... args) {
        return reinterpret_cast<R (*)(A...)>(const_cast<void*>(d.target_))(std::forward<A>(args)...);
    }
    template <auto F>
    static R FreeThunk(const Delegate&, A... args) {
        return F(std::forward<A>(args)...);
    }
    template <typename F>
    static R ClosureThunk(const Delegate& d, A... args) {
        return (*static_cast<F*>(const_cast<void*>(d.target_)))(std::forward<A>(args)...);
    }
    template <auto M, typename C>
    static R MemberThunk(const Delegate& d, A... args) {
        if constexpr (std::is_base_of_v<Object, C>) {
            if (d.weak_ && d.life_.expired()) throw NullReferenceException();
        }
        return (static_cast<C*>(const_cast<void*>(d.target_))->*M)(std::forward<A>(args)...);
    }

    const void* target_ = nullptr;
    Thunk thunk_ = &EmptyThunk;
    std::shared_ptr<void> hold_;
    std::weak_ptr<void> life_;
    bool weak_ = false;
};

/// A multicast event: an ordered list of delegates.
///
/// Rule for listeners that change the list during a dispatch: Invoke calls the list as it was when the
/// dispatch began. A delegate added during it is first called by the next Invoke; one removed during it
/// is still called by this one if it had not been reached yet.
template <typename Signature>
class Event;

template <typename... A>
class Event<void(A...)> {
public:
    using Handler = Delegate<void(A...)>;

    /// Appends `handler`; the same handler may be added more than once.
    void Add(Handler handler) {
        if (handler) handlers_.push_back(std::move(handler));
    }
    /// Removes the last occurrence of an equal handler; nothing when there is none.
    void Remove(const Handler& handler) {
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
            if (*it == handler) {
                handlers_.erase(std::next(it).base());
                return;
            }
        }
    }
    void Clear() { handlers_.clear(); }
    std::size_t Count() const { return handlers_.size(); }
    bool Contains(const Handler& handler) const {
        for (const auto& h : handlers_)
            if (h == handler) return true;
        return false;
    }
    /// Calls every handler in order, on a snapshot of the list; an error stops the dispatch and passes on.
    void Invoke(A... args) const {
        if (handlers_.empty()) return;
        if (handlers_.size() == 1) {
            const Handler h = handlers_.front();
            h(args...);
            return;
        }
        const std::vector<Handler> snapshot = handlers_;
        for (const auto& h : snapshot) h(args...);
    }

private:
    std::vector<Handler> handlers_;
};

}  // namespace liftoff::host
