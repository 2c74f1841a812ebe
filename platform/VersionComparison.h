#pragma once

#include <QStringView>

namespace brevora::platform {

// Orders update versions such as "400", "0.4.0" or "0.5.0b1": runs of digits compare as numbers,
// runs of letters as text, and a letter run after an equal prefix marks a pre-release ("1.0b1" < "1.0").
// Answers <0, 0 or >0 like a three-way comparison.
int compareVersions(QStringView left, QStringView right);

} // namespace brevora::platform
