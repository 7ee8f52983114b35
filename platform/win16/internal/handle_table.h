// A table of objects named by 16-bit handles. Values are handed out in rotation, so a handle that
// was freed is not reused soon and a stale handle is noticed rather than aliasing a new object.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace win16 {

template <class T>
class HandleTable {
public:
    explicit HandleTable(uint16_t first = 1) : first_(first), next_(first) {}

    // 0 when all 16-bit values are in use.
    uint16_t add(std::unique_ptr<T> object) {
        for (uint32_t tries = 0; tries < 0x10000; ++tries) {
            uint16_t value = next_;
            next_ = next_ == 0xFFFF ? first_ : static_cast<uint16_t>(next_ + 1);
            if (value == 0 || objects_.count(value)) continue;
            objects_.emplace(value, std::move(object));
            return value;
        }
        return 0;
    }

    T* get(uint16_t value) const {
        auto it = objects_.find(value);
        return it == objects_.end() ? nullptr : it->second.get();
    }

    std::unique_ptr<T> take(uint16_t value) {
        auto it = objects_.find(value);
        if (it == objects_.end()) return nullptr;
        auto object = std::move(it->second);
        objects_.erase(it);
        return object;
    }

    size_t size() const { return objects_.size(); }
    auto begin() const { return objects_.begin(); }
    auto end() const { return objects_.end(); }

private:
    uint16_t first_;
    uint16_t next_;
    std::map<uint16_t, std::unique_ptr<T>> objects_;
};

}  // namespace win16
