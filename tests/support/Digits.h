#pragma once

#include <QStringView>

#include <cstdint>
#include <limits>

// The digits of a text read as one decimal number ("1,234KB" is 1234, "12.5%"
// is 125), 0 without digits; beyond 64 bits it saturates. The tests read the
// numbers behind the texts they are shown with this.
inline int64_t ParseDigits(QStringView text)
{
    constexpr int64_t maxValue = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9')
            continue;
        const int digit = u - u'0';
        if (value > (maxValue - digit) / 10)
            return maxValue;
        value = value * 10 + digit;
    }
    return value;
}
