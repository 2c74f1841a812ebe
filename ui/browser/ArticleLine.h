#pragma once

#include "library/ArticleEntry.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace brevora {

// What an article's line shows under its title: the site it was filed under (its host when the address gives
// none) and the day it was added, as "example.org · 3 Mar 2026" ("3 Mar" within the year of today), in the
// given language and time zone. Either part is left out when unknown.
QString articleLineDetail(const ArticleEntry &entry, const QLocale &locale = QLocale(),
                          const QTimeZone &zone = QTimeZone::systemTimeZone(),
                          QDate today = QDate::currentDate());

// The line's title: the article's title, or its address while it has none.
QString articleLineTitle(const ArticleEntry &entry);

} // namespace brevora
