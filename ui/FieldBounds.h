#pragma once

#include "store/StoredValue.h"

#include <QtGlobal>

// The longest value the application server takes in a typed field, in UTF-16 units. A field of
// that kind stops there as it is typed (plat::TextField::setMaxLength, plat::TextView::setMaxLength),
// so what is sent is what the field shows.

// A phone number: the account name, and what the recommending form sends in its place.
inline constexpr qsizetype kMaxPhoneFieldLength = 32;
// A nickname, a card's title, a search keyword: what the app keeps of a name.
inline constexpr qsizetype kMaxNameFieldLength = StoredValue::kMaxNameLength;
// A card's number.
inline constexpr qsizetype kMaxCodeFieldLength = 256;
// A text typed over several lines: a review, a report, a remark, a ledger line.
inline constexpr qsizetype kMaxTextFieldLength = 10000;
