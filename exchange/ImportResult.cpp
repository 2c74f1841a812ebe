/*
 * Collects one import's links and skipped entries. add keeps a link only when its address is new
 * and the link cap is not yet reached. skip counts every skipped entry but lists only the first
 * limits::listedSkips of them. append folds a zip or folder member into the whole through those
 * same two paths. m_firstPlaces maps each kept address to its place so that a repeat can name it,
 * and finished is called last to turn the overflow flag into an error.
 */
#include "exchange/ImportResult.h"

#include "exchange/ImportLimits.h"

#include <QLocale>

namespace brevora {

void ImportResult::add(ImportedLink link)
{
    // The repeat check comes before the cap check, so a repeat that arrives after the cap is
    // reached is still recorded as a skip.
    const auto first = m_firstPlaces.constFind(link.article.url);
    if (first != m_firstPlaces.cend()) {
        skip(link.place, QStringLiteral("the same address as %1").arg(first->describe()));
        return;
    }
    // Once the list is full, a further new link is dropped with no skip entry; the flag makes
    // finished fail instead.
    if (m_links.size() >= limits::importLinks) {
        m_tooManyLinks = true;
        return;
    }
    m_firstPlaces.insert(link.article.url, link.place);
    m_links.append(std::move(link));
}

void ImportResult::skip(ImportPlace place, QString reason)
{
    ++m_skippedCount;
    if (m_skipped.size() < limits::listedSkips) {
        m_skipped.append({std::move(place), std::move(reason)});
    }
}

void ImportResult::append(ImportResult member, const QString &file)
{
    // The member's own repeats are already among its skipped entries, so every skip is taken over first
    // and its links then checked against the members before it.
    for (SkippedEntry &entry : member.m_skipped) {
        entry.place.file = file;
        skip(std::move(entry.place), std::move(entry.reason));
    }
    // Adds the member's skips that were counted but not listed, since the listed ones were already
    // counted by skip above; for example, 130 counted and 100 listed adds 30.
    m_skippedCount += member.m_skippedCount - member.m_skipped.size();
    for (ImportedLink &link : member.m_links) {
        link.place.file = file;
        add(std::move(link));
    }
    m_tooManyLinks = m_tooManyLinks || member.m_tooManyLinks;
}

Result<ImportResult> ImportResult::finished() &&
{
    if (m_tooManyLinks) {
        return Error{QStringLiteral("it holds more than %1 links, the most one import takes")
                         .arg(QLocale(QLocale::English).toString(limits::importLinks))};
    }
    return std::move(*this);
}

} // namespace brevora
