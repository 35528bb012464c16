/*
 * Feeds byte deliveries to DecodeBytes with a ProtocolState and a RegisterImage, then checks what
 * it stores, how it sets ResponseReceived and WritePending, and which lamp change it reports. Only
 * a 25-byte-or-longer delivery whose first 25 bytes are a read answer (function 0x03, byte count
 * 0x14) with a correct CRC is stored. It goes into the block chosen by PollPhase, at registers 10
 * × block onward. When a write is outstanding, such an answer is taken as its echo instead:
 * WritePending is cleared and nothing is stored. Each delivery is decoded on its own and must
 * leave RxBuffer all zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "block_response.h"
#include "decode_bytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes the first vector by value and appends the second, so neither argument is changed.
Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Copies the half-open range [from, to). The casts fit the iterator's signed offset type.
Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t to) {
    return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to));
}

// kWorked holds 5000 in word 0 and 1 in word 3, with zeros elsewhere, so only registers 0 and 3
// change when it is stored as block 0.
const Bytes kWorked = BlockResponse({5000, 0, 0, 1, 0, 0, 0, 0, 0, 0});
// 0xFFFF in word 2 checks that a register is read as unsigned 65535, not as -1.
const Bytes kBlock1 = BlockResponse({101, 102, 0xFFFF, 257, 14, 3800, 0, 0, 0, 0});
const Bytes kBlock2 = BlockResponse({12, 13, 14, 2300, 0, 0, 0, 0, 0, 0});
// A write echo and an exception answer. Each carries a correct CRC of its own, as the short-frame
// test checks, but is shorter than a block answer.
const Bytes kEcho{0x01, 0x06, 0x00, 0x03, 0x00, 0x01, 0xB8, 0x0A};
const Bytes kException{0x01, 0x83, 0x02, 0xC0, 0xF1};

// Flipping the low bit of byte 5, inside the register data, makes the CRC fail while the length
// and header stay valid.
Bytes Corrupted(Bytes bytes) {
    bytes[5] ^= 0x01;
    return bytes;
}

// The deliveries are decoded in order on one state. lastLamp and lastStoredBlock refer to the
// result of the last delivery only.
struct Case {
    const char* what;
    std::uint8_t phase;
    std::int32_t writePending;
    std::uint8_t responseBefore;
    std::vector<Bytes> deliveries;
    std::map<int, std::uint16_t> stored; // registers expected to have changed
    std::uint8_t responseAfter;
    std::int32_t writePendingAfter;
    LampChange lastLamp;
    std::optional<std::uint8_t> lastStoredBlock;
};

} // namespace

TEST(DecodeDelivery, OneDeliveryAtATime) {
    // A good 25-byte answer followed by 275 filler bytes, 300 in all. Only the first 25 are
    // decoded.
    const Bytes longDelivery = Concat(kWorked, Bytes(275, 0xA5));
    // Some rows need explaining. A frame split 10 + 15 fails because nothing is kept between
    // deliveries. An answer arriving while a write is pending clears WritePending, so the real
    // echo after it finds nothing outstanding and darkens the lamp. Registers a block does not
    // keep stay zero, such as register 14 for kBlock1's fifth word. A bad CRC leaves
    // ResponseReceived as it was.
    const Case cases[] = {
        {"worked answer", 0, 0, 0, {kWorked}, {{0, 5000}, {3, 1}}, 1, 0, LampChange::Light, 0},
        {"FF FF is 65535",
         1,
         0,
         0,
         {kBlock1},
         {{10, 101}, {11, 102}, {12, 65535}, {13, 257}, {15, 3800}},
         1,
         0,
         LampChange::Light,
         1},
        {"block 2",
         2,
         0,
         0,
         {kBlock2},
         {{20, 12}, {21, 13}, {22, 14}, {23, 2300}},
         1,
         0,
         LampChange::Light,
         2},
        {"good answer while a command is outstanding is its echo",
         0,
         1,
         0,
         {kWorked},
         {},
         0,
         0,
         LampChange::Keep,
         std::nullopt},
        {"block-1 answer while block 0 is due is stored as block 0",
         0,
         0,
         0,
         {kBlock1},
         {{0, 101}, {3, 257}},
         1,
         0,
         LampChange::Light,
         0},
        {"300 bytes with a good first 25",
         0,
         0,
         0,
         {longDelivery},
         {{0, 5000}, {3, 1}},
         1,
         0,
         LampChange::Light,
         0},
        {"good frame split 10 + 15",
         0,
         0,
         0,
         {Slice(kWorked, 0, 10), Slice(kWorked, 10, 25)},
         {},
         0,
         0,
         LampChange::Darken,
         std::nullopt},
        {"trailing bytes after a good frame",
         0,
         0,
         0,
         {Concat(kWorked, {0x01, 0x02, 0x03})},
         {{0, 5000}, {3, 1}},
         1,
         0,
         LampChange::Light,
         0},
        {"another slave's answer with a good CRC",
         0,
         0,
         0,
         {BlockResponse({7, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 7)},
         {{0, 7}},
         1,
         0,
         LampChange::Light,
         0},
        {"an echo with nothing outstanding",
         0,
         0,
         0,
         {kEcho},
         {},
         0,
         0,
         LampChange::Darken,
         std::nullopt},
        {"an exception answer", 0, 0, 0, {kException}, {}, 0, 0, LampChange::Darken, std::nullopt},
        {"an empty delivery", 0, 0, 0, {Bytes{}}, {}, 0, 0, LampChange::Darken, std::nullopt},
        {"an all-zero delivery",
         0,
         0,
         0,
         {Bytes(25, 0)},
         {},
         0,
         0,
         LampChange::Darken,
         std::nullopt},
        {"a bad CRC leaves the answer flag as it was",
         1,
         0,
         1,
         {Corrupted(kBlock1)},
         {},
         1,
         0,
         LampChange::Darken,
         std::nullopt},
        {"the real echo after an answer taken as echo fails",
         0,
         1,
         0,
         {kWorked, kEcho},
         {},
         0,
         0,
         LampChange::Darken,
         std::nullopt},
    };
    // A fresh state and image per case, with PollPhase, WritePending and ResponseReceived preset
    // from the row.
    for (const Case& c : cases) {
        ProtocolState state;
        RegisterImage image;
        state.PollPhase = c.phase;
        state.WritePending = c.writePending;
        state.ResponseReceived = c.responseBefore;
        DeliveryResult result;
        for (const Bytes& delivery : c.deliveries) {
            result = DecodeBytes(state, image, delivery.data(),
                                 static_cast<std::uint16_t>(delivery.size()));
            // Every delivery, good or bad, must leave the receive buffer zeroed.
            EXPECT_TRUE(std::all_of(state.RxBuffer.begin(), state.RxBuffer.end(), [](auto b) {
                return b == 0;
            })) << c.what;
        }
        // The expected image starts all zero and sets only the listed registers, so any other
        // register that changed fails the comparison.
        RegisterImage expected;
        for (const auto& [reg, value] : c.stored) {
            expected.Registers[reg] = value;
        }
        EXPECT_EQ(image.Registers, expected.Registers) << c.what;
        EXPECT_EQ(state.ResponseReceived, c.responseAfter) << c.what;
        EXPECT_EQ(state.WritePending, c.writePendingAfter) << c.what;
        // Decoding never advances the poll phase.
        EXPECT_EQ(state.PollPhase, c.phase) << c.what;
        EXPECT_EQ(result.lamp, c.lastLamp) << c.what;
        EXPECT_EQ(result.storedBlock, c.lastStoredBlock) << c.what;
    }
}

// Zero padding keeps a frame's zero CRC residue: short frames with a correct CRC of
// their own must still not be taken for block answers.
TEST(DecodeDelivery, ShortFramesWithTheirOwnCrcAreNotAnswers) {
    EXPECT_EQ(CalcCrc16(kEcho.data(), 8), 0);
    EXPECT_EQ(CalcCrc16(kException.data(), 5), 0);
    // Each cut of kWorked gets a correct CRC appended, high byte first. The frames are valid but
    // shorter than 25 bytes, so only the length check can reject them.
    for (std::size_t cut = 1; cut <= 22; ++cut) { // with its CRC: 3 to 24 bytes
        Bytes frame = Slice(kWorked, 0, cut);
        const std::uint16_t sum = CalcCrc16(frame.data(), static_cast<std::int32_t>(frame.size()));
        frame.push_back(static_cast<std::uint8_t>(sum >> 8));
        frame.push_back(static_cast<std::uint8_t>(sum & 0xFF));
        ProtocolState state;
        RegisterImage image;
        const auto result =
            DecodeBytes(state, image, frame.data(), static_cast<std::uint16_t>(frame.size()));
        EXPECT_EQ(result.lamp, LampChange::Darken) << frame.size();
        EXPECT_EQ(state.ResponseReceived, 0) << frame.size();
        EXPECT_EQ(image.Registers, RegisterImage{}.Registers) << frame.size();
    }
}

// A 25-byte frame with a correct CRC but the wrong function code or byte count is what
// line noise looks like when it happens to pass the CRC: never stored, lamp dark. The
// slave address is not examined.
TEST(DecodeDelivery, OnlyReadAnswersOfTwentyBytesAreStored) {
    // Any slave address is accepted (0, 7, 255). Only function 0x03 with byte count 0x14, twenty
    // bytes for ten registers, is stored.
    const struct {
        std::uint8_t address;
        std::uint8_t function;
        std::uint8_t byteCount;
        bool stored;
    } cases[] = {
        {0x01, 0x03, 0x14, true},  {0x07, 0x03, 0x14, true},  {0x00, 0x03, 0x14, true},
        {0xFF, 0x03, 0x14, true},  {0x01, 0x04, 0x14, false}, {0x01, 0x06, 0x14, false},
        {0x01, 0x83, 0x14, false}, {0x01, 0x00, 0x14, false}, {0x01, 0x13, 0x14, false},
        {0x01, 0x03, 0x13, false}, {0x01, 0x03, 0x15, false}, {0x01, 0x03, 0x00, false},
        {0x01, 0x03, 0x28, false}, {0x01, 0x03, 0x03, false}, {0x01, 0x14, 0x03, false},
    };
    for (const auto& c : cases) {
        // kWorked's header is overwritten and its CRC recomputed over 23 bytes, so the header
        // alone decides whether the frame is stored.
        Bytes frame = Slice(kWorked, 0, 23);
        frame[0] = c.address;
        frame[1] = c.function;
        frame[2] = c.byteCount;
        const std::uint16_t sum = CalcCrc16(frame.data(), 23);
        frame.push_back(static_cast<std::uint8_t>(sum >> 8));
        frame.push_back(static_cast<std::uint8_t>(sum & 0xFF));
        ProtocolState state;
        RegisterImage image;
        const auto result = DecodeBytes(state, image, frame.data(), 25);
        const std::string what = "address " + std::to_string(c.address) + " function " +
                                 std::to_string(c.function) + " count " +
                                 std::to_string(c.byteCount);
        EXPECT_EQ(result.lamp, c.stored ? LampChange::Light : LampChange::Darken) << what;
        EXPECT_EQ(result.storedBlock.has_value(), c.stored) << what;
        EXPECT_EQ(state.ResponseReceived, c.stored ? 1 : 0) << what;
        EXPECT_EQ(image[0], c.stored ? 5000 : 0) << what;
        EXPECT_EQ(image[3], c.stored ? 1 : 0) << what;
    }
}

// A 40-byte delivery of noise fails to decode, but the values stored from the earlier answer stay
// in the image.
TEST(DecodeDelivery, ImageKeepsValuesAcrossFailures) {
    ProtocolState state;
    RegisterImage image;
    DecodeBytes(state, image, kWorked.data(), 25);
    const Bytes noise(40, 0x5A);
    DecodeBytes(state, image, noise.data(), 40);
    EXPECT_EQ(image[0], 5000);
    EXPECT_EQ(image[3], 1);
}

// Longer numbers are cut, not rounded: 12345678 keeps its first seven digits, "1234567".
TEST(CycleCountText, DecimalCutToSevenCharacters) {
    EXPECT_EQ(CycleCountText(0), "0");
    EXPECT_EQ(CycleCountText(1234567), "1234567");
    EXPECT_EQ(CycleCountText(12345678), "1234567");
}
