/*
 * Keeps one table from key to callback list and routes binding, removal and running through it.
 * Each access looks the key up with `find` and then checks the entry's kind, so a key bound with a
 * value cannot be used without one. Entries leave the table only through `Clear`.
 */
#include "game/core/message_manager.h"

namespace sanshi {

MessageManager::Table& MessageManager::messages() {
    // Made on first use so that it exists whatever the order of static initialisation.
    static Table table;
    return table;
}

IMessageData* MessageManager::find(std::string_view key) {
    auto& table = messages();
    auto it = table.find(key);
    return it == table.end() ? nullptr : it->second.get();
}

std::runtime_error MessageManager::kindError(std::string_view key, std::string_view typeName) {
    return std::runtime_error("键" + std::string(key) + "对应的值类型不是" + std::string(typeName));
}

MissingKeyError::MissingKeyError(std::string_view key)
    : std::runtime_error("不存在键为" + std::string(key) + "的消息"), key_(key) {}

bool IsMissingKeyError(const std::exception_ptr& raised) {
    if (!raised) return false;
    try {
        std::rethrow_exception(raised);
    } catch (const MissingKeyError&) {
        return true;
    } catch (...) {
        return false;
    }
}

void MessageManager::BindAction(std::string_view key, eng::Action<> callback) {
    bind<>(key, std::move(callback));
}

void MessageManager::Remove(std::string_view key, eng::Action<> callback) {
    IMessageData* entry = find(key);
    if (!entry) return;
    auto& typed = entryOfKind<>(*entry, key);
    // The entry stays even when its list becomes empty, so the key keeps its kind and a later run
    // does not count as missing.
    typed.messageEvents -= callback;
}

void MessageManager::Run(std::string_view key) {
    IMessageData* entry = find(key);
    if (!entry) throw MissingKeyError(key);
    // The copy also outlives the entry, which a callback may destroy through Clear, as
    // GameManager::LoadLevel does.
    eng::Action<> list = entryOfKind<>(*entry, key).messageEvents;
    list();
}

void MessageManager::Clear() {
    messages().clear();
}

bool MessageManager::Contains(std::string_view key) {
    return find(key) != nullptr;
}

}  // namespace sanshi
