// The process-wide message bus: components announce game events by running a string key, and
// every callback bound to the key reacts, synchronously and in binding order. A key carries no
// value or one value whose type is fixed by the key's first binding.
//
// Errors are raised with the bus's own texts: a key kind mismatch as std::runtime_error, a
// missing key as MissingKeyError (so that checks can tell it by its type), a run of a key whose
// every callback was removed as eng::EmptyActionError. Nothing here catches them: the engine
// ends the hook, callback chain or routine step that called, and logs it.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/action.h"
#include "game/core/message_type_name.h"
#include "game/core/msg_key.h"

namespace sanshi {

// A run (or a valued removal) of a key the table has no entry for: nobody bound it, or the
// table was cleared since, as at every level load.
class MissingKeyError : public std::runtime_error {
public:
    explicit MissingKeyError(std::string_view key);
    const std::string& key() const { return key_; }

private:
    std::string key_;
};

// Whether a caught exception (a log entry's, say) is the bus's missing-key error.
bool IsMissingKeyError(const std::exception_ptr& raised);

// Marks a table entry; the concrete entry says which kind of key it is.
class IMessageData {
public:
    virtual ~IMessageData() = default;
};

// MessageData<> is the entry of a key without value, MessageData<T> of a key with a T.
template <class... T>
class MessageData : public IMessageData {
    static_assert(sizeof...(T) <= 1, "a bus key carries at most one value");

public:
    explicit MessageData(eng::Action<T...> first) : messageEvents(std::move(first)) {}

    // The bound callbacks in binding order; a value, so a run keeps the list it began with.
    eng::Action<T...> messageEvents;
};

class MessageManager {
public:
    MessageManager() = delete;

    static void BindAction(std::string_view key, eng::Action<> callback);
    template <class T>
    static void BindAction(std::string_view key, eng::Action<T> callback);

    // Takes out the last equal occurrence. A missing key is passed over quietly, because
    // components of an outgoing level remove their callbacks after the table was cleared.
    static void Remove(std::string_view key, eng::Action<> callback);
    // Unlike Remove, a missing key is an error here.
    template <class T>
    static void Remove(std::string_view key, eng::Action<T> callback);

    static void Run(std::string_view key);
    template <class T>
    static void Run(std::string_view key, T value);

    // Drops every key; the next binding of a key makes a fresh entry of either kind.
    static void Clear();

    // For tests and tools: whether the key has an entry (possibly with an empty list).
    static bool Contains(std::string_view key);

private:
    using Table = std::map<std::string, std::unique_ptr<IMessageData>, std::less<>>;
    static Table& messages();
    static IMessageData* find(std::string_view key);
    static std::runtime_error kindError(std::string_view key, std::string_view typeName);
    template <class... T>
    static MessageData<T...>& entryOfKind(IMessageData& entry, std::string_view key);
    template <class... T>
    static void bind(std::string_view key, eng::Action<T...> callback);
};

// ---- template definitions ----

template <class... T>
MessageData<T...>& MessageManager::entryOfKind(IMessageData& entry, std::string_view key) {
    if (auto* typed = dynamic_cast<MessageData<T...>*>(&entry)) return *typed;
    if constexpr (sizeof...(T) == 0)
        throw kindError(key, "void");
    else
        throw kindError(key, (MessageTypeName<T>::get(), ...));
}

template <class... T>
void MessageManager::bind(std::string_view key, eng::Action<T...> callback) {
    if (IMessageData* entry = find(key)) {
        auto& typed = entryOfKind<T...>(*entry, key);
        // In place: a copy of the list per binding would make binding n callbacks cost n².
        typed.messageEvents += callback;
        return;
    }
    messages().emplace(std::string(key), std::make_unique<MessageData<T...>>(std::move(callback)));
}

template <class T>
void MessageManager::BindAction(std::string_view key, eng::Action<T> callback) {
    bind<T>(key, std::move(callback));
}

template <class T>
void MessageManager::Remove(std::string_view key, eng::Action<T> callback) {
    IMessageData* entry = find(key);
    if (!entry) throw MissingKeyError(key);
    auto& typed = entryOfKind<T>(*entry, key);
    typed.messageEvents -= callback;
}

template <class T>
void MessageManager::Run(std::string_view key, T value) {
    IMessageData* entry = find(key);
    if (!entry) throw MissingKeyError(key);
    // A copy: callbacks that bind, remove or clear during the run change the next run only.
    eng::Action<T> list = entryOfKind<T>(*entry, key).messageEvents;
    list(value);
}

}  // namespace sanshi
