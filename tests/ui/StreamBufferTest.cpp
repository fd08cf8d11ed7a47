/*
 * Checks HUINetStreamBuffer as a byte queue. Values are appended at a tail and read back from a
 * head, and integers are stored big-endian. Storage grows in 256-byte steps, and consumed bytes
 * are dropped. Separators and UTF-8 lengths cut the data. Lengths past the stored bytes or past
 * the storage limit throw and change nothing. Each test builds its own buffers, so no state is
 * shared between them.
 */
#include "ui/HUINetStreamBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

using Buffer = HUINetStreamBuffer;

TEST(StreamBuffer, BigEndianIntegersRoundTrip)
{
    Buffer b;
    b.enqueueUInt32(0x11223344u);
    // The most significant byte comes first, so 0x11223344 is stored as 11 22 33 44.
    EXPECT_EQ(b.bufferData(), QByteArray("\x11\x22\x33\x44", 4));
    b.enqueueByte(0xAB);
    b.enqueueUInt16(0x1234);
    b.enqueueUInt64(0x0102030405060708ull);
    EXPECT_EQ(b.dequeueUInt32(), 0x11223344u);
    EXPECT_EQ(b.dequeueByte(), 0xAB);
    EXPECT_EQ(b.dequeueUInt16(), 0x12 * 256 + 0x34);
    EXPECT_EQ(b.dequeueUInt64(), 0x0102030405060708ull);
    // Once every byte is read, bufferData returns a null array rather than an empty one, and a
    // further read throws RangeException.
    EXPECT_TRUE(b.bufferData().isNull());
    EXPECT_THROW(b.dequeueByte(), Buffer::RangeException);
}

TEST(StreamBuffer, GrowsInStepsAndDropsConsumedBytes)
{
    std::vector<char> bytes(300, 'x');
    // A buffer made from given bytes holds them in storage of exactly their size, 300 here, with
    // no spare room. Its first enqueue therefore grows it by one 256-byte step, to 556.
    Buffer given(bytes.data(), bytes.size());
    EXPECT_EQ(given.totalSize(), 300u);
    given.enqueueByte(1);
    EXPECT_EQ(given.totalSize(), 556u);

    Buffer b;
    std::vector<char> k(1000, 'k');
    b.enqueueBytes(k.data(), k.size());
    // Putting 1000 bytes into the default 256-byte storage takes three more 256-byte steps, giving
    // 1024.
    EXPECT_EQ(b.totalSize(), 1024u);
    EXPECT_LT(b.enqueuedPosition(), b.totalSize());

    Buffer c;
    std::vector<char> four(400);
    for (size_t i = 0; i < four.size(); ++i)
        four[i] = char(i);
    c.enqueueBytes(four.data(), four.size());
    // Reading 300 of 400 bytes compacts the storage down to the 100 unread bytes, so the head
    // returns to 0 and the total is 100.
    const QByteArray first = c.dequeueDataWithLength(300);
    EXPECT_EQ(first, QByteArray(four.data(), 300));
    EXPECT_EQ(c.totalSize(), 100u);
    EXPECT_EQ(c.dequeuedPosition(), 0u);
    EXPECT_EQ(c.bufferData(), QByteArray(four.data() + 300, 100));
    c.enqueueByte(7); // the exact-size storage grows again
    EXPECT_EQ(c.totalSize(), 356u);

    c.cleanBufferData();
    // Cleaning empties the buffer and puts it back on the default 256-byte storage.
    EXPECT_EQ(c.totalSize(), 256u);
    EXPECT_TRUE(c.bufferData().isNull());
}

TEST(StreamBuffer, SeparatorsAndStrings)
{
    Buffer b(QByteArray("ab\ncd"));
    // By default the separator is consumed but left out of the result.
    EXPECT_EQ(b.dequeueDataUntilSeperator('\n'), QByteArray("ab"));
    EXPECT_EQ(b.bufferData(), QByteArray("cd"));

    Buffer none(QByteArray("abc"));
    // With no separator present, everything left is returned.
    EXPECT_EQ(none.dequeueDataUntilSeperator('\n'), QByteArray("abc"));
    EXPECT_TRUE(none.bufferData().isNull());

    Buffer first(QByteArray("\nz"));
    // A separator at the head gives a null array and is still consumed.
    EXPECT_TRUE(first.dequeueDataUntilSeperator('\n').isNull());
    EXPECT_EQ(first.bufferData(), QByteArray("z"));

    Buffer keep(QByteArray("ab;c"));
    // Passing false leaves the separator at the head for the next read.
    EXPECT_EQ(keep.dequeueDataUntilSeperator(';', false), QByteArray("ab"));
    EXPECT_EQ(keep.bufferData(), QByteArray(";c"));

    Buffer text(QByteArray("城市\0xyok|\xff\xfe", 14));
    // The 9 bytes are 6 for the two characters, then the zero byte, then x and y; the zero ends
    // the string, yet x and y are consumed as well.
    EXPECT_EQ(text.dequeueUTF8StringWithLength(9), QStringLiteral("城市")); // ends at the zero byte
    EXPECT_EQ(text.dequeueUTF8StringUntilSeperator('|'), QStringLiteral("ok"));
    EXPECT_TRUE(text.dequeueUTF8StringWithLength(0).isNull());
    EXPECT_TRUE(text.dequeueUTF8StringWithLength(2).isNull()); // not UTF-8
    // The two invalid bytes were consumed by the failed decode, which leaves the buffer empty.
    EXPECT_TRUE(text.bufferData().isNull());
}

// Lengths at and past the bounds: no read or write may leave the storage, whatever the length.
TEST(StreamBuffer, LengthsAtAndPastTheBoundsNeverOverrun)
{
    constexpr uint64_t max = std::numeric_limits<uint64_t>::max();
    struct Case {
        uint64_t length;
        bool fits;
    };
    // Ten bytes remain after the three read below, so a length of 10 fits and 11 is one byte too
    // many; the other lengths sit near the top of the 64-bit range or at the storage limit.
    const Case reads[] = {{0, true}, {9, true}, {10, true}, {11, false}, {max, false}, {max - 9, false},
                          {max - 8, false}, {uint64_t(1) << 63, false}, {Buffer::maxStorageSize, false}};
    for (const Case &c : reads) {
        SCOPED_TRACE(c.length);
        // A head past the start too, so that head + length could wrap.
        Buffer b;
        const char ten[14] = "0123456789abc";
        b.enqueueBytes(ten, 13);
        ASSERT_EQ(b.dequeueDataWithLength(3), QByteArray("012"));
        std::vector<char> out(16, '\0');
        if (c.fits) {
            EXPECT_NO_THROW(b.dequeueToBuffer(out.data(), c.length));
            continue;
        }
        // Each refused read throws before the head moves, which the check of the remaining bytes
        // below confirms.
        EXPECT_THROW(b.dequeueToBuffer(out.data(), c.length), Buffer::RangeException);
        EXPECT_THROW(b.dequeueDataWithLength(c.length), Buffer::RangeException);
        EXPECT_THROW(b.dequeueUTF8StringWithLength(c.length), Buffer::RangeException);
        EXPECT_EQ(b.bufferData(), QByteArray("3456789abc")); // unchanged
    }

    const uint64_t writes[] = {max, max - 1, max - 255, uint64_t(1) << 63, Buffer::maxStorageSize,
                               Buffer::maxStorageSize - 4};
    for (uint64_t length : writes) {
        SCOPED_TRACE(length);
        Buffer b;
        b.enqueueBytes("abcd", 4);
        const char source = 'z'; // never read: the length is refused first
        // Lengths at or above the storage limit are refused with MallocException, not
        // RangeException.
        EXPECT_THROW(b.enqueueBytes(&source, length), Buffer::MallocException);
        // A refused enqueue keeps both the 256-byte storage and its contents.
        EXPECT_EQ(b.totalSize(), 256u);
        EXPECT_EQ(b.bufferData(), QByteArray("abcd"));
        b.enqueueByte('e'); // still usable
        EXPECT_EQ(b.bufferData(), QByteArray("abcde"));
    }

    // Exactly filling the storage still leaves a spare byte after the tail.
    Buffer edge;
    std::vector<char> fill(255, 'f');
    // 255 bytes fill the 256-byte storage, because one byte after the tail stays spare; the next
    // byte therefore forces a second step, to 512.
    edge.enqueueBytes(fill.data(), 255);
    EXPECT_EQ(edge.totalSize(), 256u);
    edge.enqueueByte('g');
    EXPECT_EQ(edge.totalSize(), 512u);
}
