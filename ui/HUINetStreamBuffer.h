#pragma once

#include <QByteArray>
#include <QString>
#include <QStringConverter>

#include <cstdint>
#include <mutex>
#include <stdexcept>

// A growable first-in-first-out byte buffer for framed network streams. Bytes are written at the
// tail and read from the head as raw bytes, big-endian integers, blocks, separator-terminated
// blocks and strings. Consumed bytes are dropped once more than 255 have piled up at the head.
//
// Every length is checked against what the buffer holds without any unsigned wrap-around: a read
// of more than is unread throws RangeException and leaves the buffer unchanged; a write that would
// take the storage past maxStorageSize, or that cannot be allocated, throws MallocException and
// leaves the buffer unchanged. One buffer is used from one thread at a time.
class HUINetStreamBuffer {
public:
    struct RangeException : std::out_of_range {
        using std::out_of_range::out_of_range;
    };
    struct MallocException : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    static constexpr uint64_t kInitialSize = 256;
    static constexpr uint64_t kGrowthStep = 256;
    static constexpr uint64_t kDropThreshold = 256;
    // The largest storage a buffer takes (1 GiB); larger writes fail with MallocException.
    static constexpr uint64_t maxStorageSize = uint64_t(1) << 30;

    // Empty, with 256 zeroed bytes of storage.
    HUINetStreamBuffer();
    // Storage of exactly `length` bytes holding a copy of them (null storage for 0).
    HUINetStreamBuffer(const void *bytes, uint64_t length);
    explicit HUINetStreamBuffer(const QByteArray &data);
    ~HUINetStreamBuffer();
    HUINetStreamBuffer(const HUINetStreamBuffer &) = delete;
    HUINetStreamBuffer &operator=(const HUINetStreamBuffer &) = delete;

    // --- writing, at the tail ---
    void enqueueBytes(const void *bytes, uint64_t length);
    void enqueueByte(uint8_t value);
    void enqueueUInt16(uint16_t value);
    void enqueueUInt32(uint32_t value);
    void enqueueUInt64(uint64_t value);

    // --- reading, from the head ---
    void dequeueToBuffer(void *destination, uint64_t length);
    uint8_t dequeueByte();
    uint16_t dequeueUInt16();
    uint32_t dequeueUInt32();
    uint64_t dequeueUInt64();
    // Null for length 0.
    QByteArray dequeueDataWithLength(uint64_t length);
    // The bytes before the first `separator` (all unread bytes when there is none); null when the
    // separator comes first or nothing is unread. With `dropSeperator` the separator is consumed.
    QByteArray dequeueDataUntilSeperator(uint8_t separator, bool dropSeperator = true);
    // The text of `length` bytes up to its first zero byte; null for length 0 or bytes that are not
    // valid in the encoding (the bytes are consumed either way).
    QString dequeueStringWithLength(uint64_t length, QStringConverter::Encoding encoding);
    QString dequeueUTF8StringWithLength(uint64_t length);
    QString dequeueStringUntilSeperator(uint8_t separator, QStringConverter::Encoding encoding,
                                        bool dropSeperator = true);
    QString dequeueUTF8StringUntilSeperator(uint8_t separator);

    // --- whole buffer ---
    // A copy of the unread bytes; null when there are none.
    QByteArray bufferData() const;
    // Starts again with 256 zeroed bytes.
    void cleanBufferData();

    uint64_t totalSize() const { return totalSize_; }
    uint64_t dequeuedPosition() const { return dequeuedPosition_; }
    uint64_t enqueuedPosition() const { return enqueuedPosition_; }
    uint64_t unreadSize() const { return enqueuedPosition_ - dequeuedPosition_; }

private:
    static unsigned char *allocatedMemoryWithSize(uint64_t size, const char *failedReason);
    void mallocBufferWithSize(uint64_t size);
    void freeBuffer();
    void expandBufferFor(uint64_t length);
    void dropDequeuedBuffer();
    void dropDequeuedBufferIfNeeded();
    void canDequeueWithSize(uint64_t size) const;
    uint64_t dequeuedSizeUntilSeperator(uint8_t separator) const;
    template <class T>
    T dequeueBigEndian();
    template <class T>
    void enqueueBigEndian(T value);

    unsigned char *buffer_ = nullptr;
    uint64_t totalSize_ = 0;
    uint64_t dequeuedPosition_ = 0;
    uint64_t enqueuedPosition_ = 0;
    std::mutex lock_;
};
