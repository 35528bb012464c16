/*
 * Looks up quantities in the register table, throwing std::out_of_range for an unknown id or
 * block.
 */
#include "register_map.h"

#include <algorithm>
#include <stdexcept>

const Quantity& QuantityOf(QuantityId id) {
    const auto found = std::find_if(regmap::kQuantities.begin(), regmap::kQuantities.end(),
                                    [id](const Quantity& q) { return q.id == id; });
    if (found == regmap::kQuantities.end()) {
        throw std::out_of_range("no such quantity");
    }
    return *found;
}

std::span<const Quantity> BlockQuantities(std::uint8_t block) {
    if (block >= kBlockCount) {
        throw std::out_of_range("no such block");
    }
    const auto inBlock = [block](const Quantity& q) { return q.block() == block; };
    // Relies on kQuantities being in register order. Block 1 runs from Input to VoltageTop and
    // stops at CurrentR, giving four quantities; a block with none yields an empty span.
    const auto first =
        std::find_if(regmap::kQuantities.begin(), regmap::kQuantities.end(), inBlock);
    const auto last = std::find_if_not(first, regmap::kQuantities.end(), inBlock);
    return {first, last};
}
