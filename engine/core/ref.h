// Weak references that read as empty once their target is destroyed.
//
// Every scene object and component carries a small shared life token; Ref<T> keeps the token
// and a raw pointer, and answers nullptr as soon as the target's destruction has run.
#pragma once

#include <memory>

namespace eng {

class Object;

struct LifeToken {
    Object* target = nullptr;  // cleared when the object is destroyed
};

class Object {
public:
    Object() : life_(std::make_shared<LifeToken>(LifeToken{this})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->target = nullptr; }

    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }
    // False once destruction has run (the object is then about to be freed).
    bool alive() const { return life_->target != nullptr; }

protected:
    void markDead() { life_->target = nullptr; }

private:
    std::shared_ptr<LifeToken> life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT
    Ref(T* p) : ptr_(p) {   // NOLINT: references are made from plain pointers everywhere
        if (p) token_ = static_cast<const Object*>(p)->lifeToken();
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) : Ref(o.get()) {}  // NOLINT

    T* get() const { return token_ && token_->target ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { token_.reset(); ptr_ = nullptr; }

private:
    std::shared_ptr<LifeToken> token_;
    T* ptr_ = nullptr;
};

}  // namespace eng
