// Combinable callbacks with identity.
//
// An Action<Args...> is an ordered list of callables with value semantics: += appends, -= takes
// out the last occurrence of an equal callback, and invoking calls every entry in order. Two
// callbacks are equal when they have the same target object and the same operation: a member
// function bound to an object (`Action<>(this, &Block::MoveToRight)`), the same free function,
// or copies of one lambda-made callback. Invoking an empty Action throws EmptyActionError, the
// "missing callback" failure of a list that has lost all its entries.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/ref.h"

namespace eng {

class EmptyActionError : public std::runtime_error {
public:
    EmptyActionError() : std::runtime_error("callback list is empty") {}
};

// Calling a member callback whose object (a scene object or component) has been destroyed.
// The call is refused instead of touching freed memory; like any error it ends the chain.
class DestroyedTargetError : public std::runtime_error {
public:
    DestroyedTargetError() : std::runtime_error("callback target was destroyed") {}
};

namespace detail {
// What makes two callbacks equal: the target and a fingerprint of the operation.
struct CallbackIdentity {
    const void* target = nullptr;
    const std::type_info* type = nullptr;  // type of the operation (member pointer, function, lambda)
    unsigned char bytes[16] = {};          // bits of the member/function pointer, or a unique token

    bool operator==(const CallbackIdentity& o) const {
        return target == o.target && (type == o.type || (type && o.type && *type == *o.type)) &&
               std::memcmp(bytes, o.bytes, sizeof bytes) == 0;
    }
};
std::uint64_t nextCallbackToken();
}  // namespace detail

template <class... Args>
class Action {
public:
    struct Entry {
        std::function<void(Args...)> fn;
        detail::CallbackIdentity id;
    };

    Action() = default;

    // A member function of `obj`. Equal to any other binding of the same function to `obj`.
    // When `obj` is a scene object or component, a call after its destruction raises
    // DestroyedTargetError rather than reaching freed memory.
    template <class T, class M>
        requires std::is_member_function_pointer_v<M>
    Action(T* obj, M method) {
        Entry e;
        if constexpr (std::is_base_of_v<Object, T>) {
            std::shared_ptr<LifeToken> life = static_cast<const Object*>(obj)->lifeToken();
            e.fn = [obj, method, life](Args... a) {
                if (!life->target) throw DestroyedTargetError();
                (obj->*method)(std::forward<Args>(a)...);
            };
        } else {
            e.fn = [obj, method](Args... a) { (obj->*method)(std::forward<Args>(a)...); };
        }
        e.id.target = obj;
        e.id.type = &typeid(M);
        static_assert(sizeof(M) <= sizeof(e.id.bytes));
        std::memcpy(e.id.bytes, &method, sizeof(M));
        own().push_back(std::move(e));
    }

    // A free function. Equal to other bindings of the same function.
    Action(void (*fn)(Args...)) {  // NOLINT: implicit like a method group
        if (!fn) return;
        Entry e;
        e.fn = fn;
        e.id.type = &typeid(fn);
        std::memcpy(e.id.bytes, &fn, sizeof fn);
        own().push_back(std::move(e));
    }

    // Any other callable. Each construction is a new identity; copies of the Action share it.
    template <class F>
        requires(std::is_invocable_v<F&, Args...> && !std::is_same_v<std::decay_t<F>, Action> &&
                 !std::is_convertible_v<F, void (*)(Args...)>)
    Action(F&& f) {  // NOLINT: implicit so lambdas pass where an Action is expected
        Entry e;
        e.fn = std::function<void(Args...)>(std::forward<F>(f));
        e.id.type = &typeid(Action);
        std::uint64_t token = detail::nextCallbackToken();
        std::memcpy(e.id.bytes, &token, sizeof token);
        own().push_back(std::move(e));
    }

    // A lambda with an explicit target, so that it can be removed later by its owner and token.
    static Action fromTarget(const void* target, std::uint64_t token, std::function<void(Args...)> fn) {
        Action a;
        Entry e;
        e.fn = std::move(fn);
        e.id.target = target;
        e.id.type = &typeid(Action);
        std::memcpy(e.id.bytes, &token, sizeof token);
        a.own().push_back(std::move(e));
        return a;
    }

    bool empty() const { return size() == 0; }
    explicit operator bool() const { return !empty(); }
    size_t size() const { return entries_ ? entries_->size() : 0; }

    Action& operator+=(const Action& other) {
        if (other.empty()) return *this;
        if (empty()) {
            entries_ = other.entries_;  // shared until one of them changes
            return *this;
        }
        const std::shared_ptr<std::vector<Entry>> added = other.entries_;  // `other` may be this
        std::vector<Entry>& list = own();
        list.insert(list.end(), added->begin(), added->end());
        return *this;
    }
    friend Action operator+(Action a, const Action& b) { return a += b; }

    // Removes the last occurrence of `other`'s entries as one contiguous run (a single callback
    // in every use here). Not found: unchanged.
    Action& operator-=(const Action& other) {
        const size_t n = other.size();
        if (n == 0 || n > size()) return *this;
        const std::shared_ptr<std::vector<Entry>> removed = other.entries_;  // `other` may be this
        for (size_t start = size() - n + 1; start-- > 0;) {
            bool match = true;
            for (size_t i = 0; i < n && match; ++i) match = (*entries_)[start + i].id == (*removed)[i].id;
            if (match) {
                std::vector<Entry>& list = own();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(start),
                           list.begin() + static_cast<std::ptrdiff_t>(start + n));
                break;
            }
        }
        return *this;
    }
    friend Action operator-(Action a, const Action& b) { return a -= b; }

    bool sameAs(const Action& other) const {
        if (size() != other.size()) return false;
        for (size_t i = 0; i < size(); ++i)
            if (!((*entries_)[i].id == (*other.entries_)[i].id)) return false;
        return true;
    }

    // Calls every entry in order, over the list as it was when the call began, so callbacks may
    // change this Action safely (a change then makes a list of its own). An exception from one
    // entry stops the rest and propagates.
    void operator()(Args... args) const {
        if (empty()) throw EmptyActionError();
        const std::shared_ptr<std::vector<Entry>> held = entries_;
        for (auto& e : *held) e.fn(args...);
    }
    // Calls the entries if there are any; an empty Action does nothing.
    void invokeIfAny(Args... args) const {
        if (!empty()) (*this)(args...);
    }

private:
    // Copies of an Action share one list until one of them changes it: copying a long list of
    // bindings (to call it, to hand it on) costs a count, not a copy of every callback.
    std::vector<Entry>& own() {
        if (!entries_)
            entries_ = std::make_shared<std::vector<Entry>>();
        else if (entries_.use_count() > 1)
            entries_ = std::make_shared<std::vector<Entry>>(*entries_);
        return *entries_;
    }
    std::shared_ptr<std::vector<Entry>> entries_;
};

}  // namespace eng
