/*
 * Folds one block's answers into per-register summaries, merges summaries of shorter stretches
 * into longer ones, and turns a summary into bytes and back. Take and Merge both walk the block's
 * quantities from BlockQuantities and index the register array through SlotOf, so only registers
 * with a quantity ever change. Encoding and decoding walk the same list in the same order, which
 * is what lets DecodeSummary read back what EncodeSummary wrote.
 */
#include "history_summary.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Seven bits a byte, lowest first, with the top bit set on every byte but the last: 300 gives 0xAC
// then 0x02.
void PutNumber(std::vector<std::uint8_t>& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

class Numbers {
public:
    explicit Numbers(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint64_t Next() {
        std::uint64_t value = 0;
        // Shifts 0 to 63 allow ten bytes; if the tenth still has its top bit set, the loop ends
        // and throws.
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ >= bytes_.size()) {
                throw std::invalid_argument("summary cut short");
            }
            const std::uint8_t byte = bytes_[at_++];
            value |= std::uint64_t{byte & 0x7fU} << shift;
            if ((byte & 0x80) == 0) {
                return value;
            }
        }
        throw std::invalid_argument("summary number too long");
    }
    std::uint16_t Next16() {
        const std::uint64_t value = Next();
        if (value > 0xffff) {
            throw std::invalid_argument("summary value out of range");
        }
        return static_cast<std::uint16_t>(value);
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

std::size_t SlotOf(const Quantity& quantity) {
    return quantity.reg - FirstRegisterOf(quantity.block());
}

} // namespace

void BlockSummary::Take(std::uint8_t block, const HistoryRegisters& values) {
    for (const Quantity& quantity : BlockQuantities(block)) {
        const std::size_t slot = SlotOf(quantity);
        const std::uint16_t value = values.at(slot);
        RegisterSummary& r = registers.at(slot);
        // The first answer seeds lo and hi, and the sum is added below for every answer, the first
        // included. Values 5 then 3 give lo 3, hi 5, sum 8; bits 0110 then 0011 give AND 0010 and
        // OR 0111.
        if (count == 0) {
            r = {value, value, 0};
        } else if (quantity.bits) {
            r.lo &= value;
            r.hi |= value;
        } else {
            r.lo = std::min(r.lo, value);
            r.hi = std::max(r.hi, value);
        }
        r.sum += quantity.bits ? 0 : value;
    }
    ++count;
}

void BlockSummary::Merge(std::uint8_t block, const BlockSummary& other) {
    if (other.count == 0) {
        return;
    }
    // An empty summary's zero lo would spoil a min or an AND, so the other is copied whole
    // instead.
    if (count == 0) {
        *this = other;
        return;
    }
    for (const Quantity& quantity : BlockQuantities(block)) {
        RegisterSummary& r = registers.at(SlotOf(quantity));
        const RegisterSummary& o = other.registers.at(SlotOf(quantity));
        r.lo = quantity.bits ? r.lo & o.lo : std::min(r.lo, o.lo);
        r.hi = quantity.bits ? r.hi | o.hi : std::max(r.hi, o.hi);
        r.sum += o.sum;
    }
    count += other.count;
}

double BlockSummary::Mean(const Quantity& quantity) const {
    // A sum of 250 over a count of 10 with divisor 10 gives 2.5.
    return count == 0 ? 0.0 : static_cast<double>(Of(quantity).sum) / count / quantity.divisor;
}

std::vector<std::uint8_t> EncodeSummary(std::uint8_t block, const BlockSummary& summary) {
    std::vector<std::uint8_t> out;
    for (const Quantity& quantity : BlockQuantities(block)) {
        const RegisterSummary& r = summary.Of(quantity);
        PutNumber(out, r.lo);
        PutNumber(out, r.hi);
        if (!quantity.bits) {
            PutNumber(out, r.sum);
        }
    }
    return out;
}

BlockSummary DecodeSummary(std::uint8_t block, std::uint32_t count,
                           std::span<const std::uint8_t> bytes) {
    BlockSummary summary;
    // The count is not in the bytes; the caller supplies the one kept beside them.
    summary.count = count;
    Numbers numbers(bytes);
    for (const Quantity& quantity : BlockQuantities(block)) {
        RegisterSummary& r = summary.registers.at(SlotOf(quantity));
        r.lo = numbers.Next16();
        r.hi = numbers.Next16();
        r.sum = quantity.bits ? 0 : numbers.Next();
    }
    if (!numbers.AtEnd()) {
        throw std::invalid_argument("summary longer than its block's form");
    }
    return summary;
}
