/*
 * A byte queue for network streams. Enqueue calls append at the tail, growing the storage in fixed
 * steps; dequeue calls read from the head after a range check. Multi-byte integers use big-endian
 * order. Storage is one malloc'd block, and once the head passes a threshold the unread bytes move
 * to a fresh block. Allocation and range failures throw MallocException or RangeException.
 */
#include "ui/HUINetStreamBuffer.h"

#include <QStringDecoder>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
const char *const kOverRange = "buffer will be dequeued over range";
const char *const kMallocFailed = "can't malloc memory for _buffer";
const char *const kExpandFailed = "_buffer expand failed";
} // namespace

HUINetStreamBuffer::HUINetStreamBuffer() { mallocBufferWithSize(kInitialSize); }

HUINetStreamBuffer::HUINetStreamBuffer(const void *bytes, uint64_t length)
{
    // Input over the cap throws before any allocation.
    if (length > maxStorageSize)
        throw MallocException(kMallocFailed);
    mallocBufferWithSize(length);
    if (length > 0) {
        std::memcpy(buffer_, bytes, length);
        enqueuedPosition_ = length;
    }
}

HUINetStreamBuffer::HUINetStreamBuffer(const QByteArray &data)
    : HUINetStreamBuffer(data.constData(), uint64_t(data.size()))
{
}

HUINetStreamBuffer::~HUINetStreamBuffer() { freeBuffer(); }

unsigned char *HUINetStreamBuffer::allocatedMemoryWithSize(uint64_t size, const char *failedReason)
{
    // A zero size yields null without an error, and the caller then keeps its old storage.
    if (size == 0)
        return nullptr;
    // Requests above the cap plus one growth step throw with the caller's reason.
    if (size > maxStorageSize + kGrowthStep)
        throw MallocException(failedReason);
    auto *memory = static_cast<unsigned char *>(std::malloc(size));
    if (!memory)
        throw MallocException(failedReason);
    return memory;
}

void HUINetStreamBuffer::mallocBufferWithSize(uint64_t size)
{
    std::lock_guard guard(lock_);
    unsigned char *memory = allocatedMemoryWithSize(size, kMallocFailed);
    if (!memory)
        return;
    // The old block is freed only after the new one is allocated, so a failed allocation leaves
    // the buffer as it was.
    std::free(buffer_);
    buffer_ = memory;
    totalSize_ = size;
    dequeuedPosition_ = enqueuedPosition_ = 0;
    std::memset(buffer_, 0, size);
}

void HUINetStreamBuffer::freeBuffer()
{
    std::lock_guard guard(lock_);
    if (!buffer_)
        return;
    totalSize_ = dequeuedPosition_ = enqueuedPosition_ = 0;
    std::free(buffer_);
    buffer_ = nullptr;
}

// Grows the storage in whole steps until it holds the tail plus `length` with a byte to spare.
// On failure the buffer is left as it was.
void HUINetStreamBuffer::expandBufferFor(uint64_t length)
{
    // tail <= total <= maxStorageSize + step, so these subtractions cannot wrap.
    if (length >= maxStorageSize || enqueuedPosition_ >= maxStorageSize - length)
        throw MallocException(kExpandFailed);
    // needed includes the spare byte: total 100, tail 90 and length 20 need 111, which is 11 short
    // and rounds up to one whole step.
    const uint64_t needed = enqueuedPosition_ + length + 1;
    if (needed <= totalSize_)
        return;
    const uint64_t steps = (needed - totalSize_ + kGrowthStep - 1) / kGrowthStep;
    const uint64_t newSize = totalSize_ + steps * kGrowthStep;
    auto *memory = static_cast<unsigned char *>(std::realloc(buffer_, newSize));
    if (!memory)
        throw MallocException(kExpandFailed);
    buffer_ = memory;
    totalSize_ = newSize;
}

void HUINetStreamBuffer::enqueueBytes(const void *bytes, uint64_t length)
{
    // Expansion runs even for length 0, which still ensures one spare byte past the tail.
    expandBufferFor(length);
    if (length > 0)
        std::memcpy(buffer_ + enqueuedPosition_, bytes, length);
    enqueuedPosition_ += length;
}

template <class T>
void HUINetStreamBuffer::enqueueBigEndian(T value)
{
    unsigned char bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * (sizeof(T) - 1 - i)));
    enqueueBytes(bytes, sizeof(T));
}

void HUINetStreamBuffer::enqueueByte(uint8_t value) { enqueueBytes(&value, 1); }
void HUINetStreamBuffer::enqueueUInt16(uint16_t value) { enqueueBigEndian(value); }
void HUINetStreamBuffer::enqueueUInt32(uint32_t value) { enqueueBigEndian(value); }
void HUINetStreamBuffer::enqueueUInt64(uint64_t value) { enqueueBigEndian(value); }

void HUINetStreamBuffer::canDequeueWithSize(uint64_t size) const
{
    // head <= tail always; comparing with the unread count never wraps.
    if (size > enqueuedPosition_ - dequeuedPosition_)
        throw RangeException(kOverRange);
}

void HUINetStreamBuffer::dequeueToBuffer(void *destination, uint64_t length)
{
    canDequeueWithSize(length);
    if (length > 0)
        std::memcpy(destination, buffer_ + dequeuedPosition_, length);
    // The drop may move the storage, so a pointer into it taken before this call must not be used
    // after it.
    dequeuedPosition_ += length;
    dropDequeuedBufferIfNeeded();
}

template <class T>
T HUINetStreamBuffer::dequeueBigEndian()
{
    unsigned char bytes[sizeof(T)];
    dequeueToBuffer(bytes, sizeof(T));
    T value = 0;
    // Rebuilds the value from the most significant byte down, undoing enqueueBigEndian.
    for (size_t i = 0; i < sizeof(T); ++i)
        value = T((value << 8) | bytes[i]);
    return value;
}

uint8_t HUINetStreamBuffer::dequeueByte()
{
    uint8_t value = 0;
    dequeueToBuffer(&value, 1);
    return value;
}
uint16_t HUINetStreamBuffer::dequeueUInt16() { return dequeueBigEndian<uint16_t>(); }
uint32_t HUINetStreamBuffer::dequeueUInt32() { return dequeueBigEndian<uint32_t>(); }
uint64_t HUINetStreamBuffer::dequeueUInt64() { return dequeueBigEndian<uint64_t>(); }

QByteArray HUINetStreamBuffer::dequeueDataWithLength(uint64_t length)
{
    // A zero length returns an empty array without touching the queue.
    if (length == 0)
        return {};
    canDequeueWithSize(length); // bounded by the storage, so it fits a QByteArray
    QByteArray data(qsizetype(length), Qt::Uninitialized);
    dequeueToBuffer(data.data(), length);
    return data;
}

uint64_t HUINetStreamBuffer::dequeuedSizeUntilSeperator(uint8_t separator) const
{
    const uint64_t unread = unreadSize();
    if (unread == 0)
        return 0;
    const void *found = std::memchr(buffer_ + dequeuedPosition_, separator, unread);
    // With no separator the whole unread count is returned; unread "ab\ncd" with '\n' gives 2.
    return found ? uint64_t(static_cast<const unsigned char *>(found) - (buffer_ + dequeuedPosition_)) : unread;
}

QByteArray HUINetStreamBuffer::dequeueDataUntilSeperator(uint8_t separator, bool dropSeperator)
{
    const uint64_t n = dequeuedSizeUntilSeperator(separator);
    QByteArray data = n > 0 ? dequeueDataWithLength(n) : QByteArray();
    // Unread "ab\ncd" returns "ab" and drops '\n', leaving "cd". A separator at the head yields an
    // empty array and is still dropped. With no separator everything is returned, and nothing is
    // left to drop.
    if (dropSeperator && unreadSize() > 0)
        dequeueByte();
    return data;
}

QString HUINetStreamBuffer::dequeueStringWithLength(uint64_t length, QStringConverter::Encoding encoding)
{
    if (length == 0)
        return {};
    // Checked before the scratch block is sized, so length + 1 cannot wrap.
    canDequeueWithSize(length);
    // The extra zeroed byte ends the text for strlen.
    std::unique_ptr<unsigned char, decltype(&std::free)> scratch(
        static_cast<unsigned char *>(std::calloc(length + 1, 1)), &std::free);
    if (!scratch)
        throw MallocException("failed malloc memory for dequeue string");
    dequeueToBuffer(scratch.get(), length);
    const auto *text = reinterpret_cast<const char *>(scratch.get());
    // Only the bytes before the first zero byte are decoded, though all length bytes are consumed.
    const QByteArray bytes = QByteArray::fromRawData(text, qsizetype(std::strlen(text)));
    QStringDecoder decoder(encoding);
    QString result = decoder.decode(bytes);
    // On a decoding error the bytes stay consumed and a null string is returned. A successful
    // decode returns a non-null string, which is empty if nothing was decoded.
    if (decoder.hasError())
        return {};
    if (result.isNull())
        result = QLatin1String("");
    return result;
}

QString HUINetStreamBuffer::dequeueUTF8StringWithLength(uint64_t length)
{
    return dequeueStringWithLength(length, QStringConverter::Utf8);
}

QString HUINetStreamBuffer::dequeueStringUntilSeperator(uint8_t separator, QStringConverter::Encoding encoding,
                                                        bool dropSeperator)
{
    const uint64_t n = dequeuedSizeUntilSeperator(separator);
    QString text = n > 0 ? dequeueStringWithLength(n, encoding) : QString();
    if (dropSeperator && unreadSize() > 0)
        dequeueByte();
    return text;
}

QString HUINetStreamBuffer::dequeueUTF8StringUntilSeperator(uint8_t separator)
{
    return dequeueStringUntilSeperator(separator, QStringConverter::Utf8, true);
}

QByteArray HUINetStreamBuffer::bufferData() const
{
    const uint64_t unread = unreadSize();
    if (unread == 0)
        return {};
    return QByteArray(reinterpret_cast<const char *>(buffer_ + dequeuedPosition_), qsizetype(unread));
}

void HUINetStreamBuffer::cleanBufferData()
{
    freeBuffer();
    // Resets to a fresh block of the initial size, discarding any unread bytes.
    mallocBufferWithSize(kInitialSize);
}

void HUINetStreamBuffer::dropDequeuedBufferIfNeeded()
{
    if (dequeuedPosition_ >= kDropThreshold)
        dropDequeuedBuffer();
}

void HUINetStreamBuffer::dropDequeuedBuffer()
{
    const uint64_t unread = unreadSize();
    if (dequeuedPosition_ == 0 || unread == 0)
        return;
    auto *memory = static_cast<unsigned char *>(std::malloc(unread));
    if (!memory)
        return; // keep the old storage; nothing is lost
    std::memcpy(memory, buffer_ + dequeuedPosition_, unread);
    std::free(buffer_);
    buffer_ = memory;
    // The new block has no spare room, so the next enqueue grows it by whole steps.
    totalSize_ = enqueuedPosition_ = unread;
    dequeuedPosition_ = 0;
}
