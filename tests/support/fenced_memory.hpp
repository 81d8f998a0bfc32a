#pragma once

#include <cstddef>

namespace test {

/// Bytes that end where memory the process may not touch begins, so that reading one byte past them faults.
class FencedBytes {
public:
    explicit FencedBytes(std::size_t size);
    ~FencedBytes();
    FencedBytes(const FencedBytes&) = delete;
    FencedBytes& operator=(const FencedBytes&) = delete;

    std::byte* data() const { return data_; }

private:
    std::byte* mapping_ = nullptr;
    std::size_t mappedSize_ = 0;
    std::byte* data_ = nullptr;
};

} // namespace test
