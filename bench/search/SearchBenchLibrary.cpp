/*
 * Builds a generated article library for the search bench once per count, and supplies the made-up
 * vocabulary its text uses. searchVocabulary makes 30,000 distinct words from syllables with a
 * fixed seed. ZipfWords picks word positions in that list with a weight of one over their rank.
 * searchBenchLibrary writes every row into a .partial file in one transaction and renames it to
 * db.sqlite3 only after the commit. The generator is seeded with the count, so the same count
 * gives the same library, and a finished library is reused without being read.
 */
#include "SearchBenchLibrary.h"

#include "library/Article.h"
#include "library/ArticleSchema.h"
#include "library/SqliteConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace brevora::bench {

namespace {

constexpr int vocabularySize = 30000;

// Any failed step ends the process through qFatal, so the library keeps its .partial name, which
// the next build removes first.
void mustSucceed(const Status<> &done)
{
    if (!done) {
        qFatal("cannot build the search bench library: %s", qPrintable(done.error().description));
    }
}

// Draws word numbers with Zipf's law (exponent 1) from a cumulative table.
class ZipfWords
{
public:
    // Entry i holds the sum of 1/r for r from 1 to i+1, so the first entries are 1, 1.5 and 1.833.
    ZipfWords()
    {
        double sum = 0;
        m_cumulative.reserve(vocabularySize);
        for (int rank = 1; rank <= vocabularySize; ++rank) {
            sum += 1.0 / rank;
            m_cumulative.push_back(sum);
        }
    }

    QString text(QRandomGenerator &random, int bytes) const
    {
        const QStringList &vocabulary = searchVocabulary();
        QString text;
        text.reserve(bytes + 32);
        int sentence = 0;
        // Length is counted in QChars, and the last word can run a little past bytes. A ". "
        // follows every fourteenth word.
        while (text.size() < bytes) {
            // The point is uniform below the table's total, which is about 10.9. lower_bound takes
            // the first entry not below it, so word 0 is drawn whenever the point is at most 1,
            // which is about 9% of the draws.
            const double point = random.generateDouble() * m_cumulative.back();
            const auto at = std::lower_bound(m_cumulative.begin(), m_cumulative.end(), point);
            text += vocabulary.at(int(at - m_cumulative.begin()));
            text += ++sentence % 14 == 0 ? QStringLiteral(". ") : QStringLiteral(" ");
        }
        return text;
    }

private:
    std::vector<double> m_cumulative;
};

} // namespace

const QStringList &searchVocabulary()
{
    // Each word joins two to four syllables drawn from 28, and the set skips repeats. The first
    // new word becomes rank 1, the most frequent.
    static const QStringList vocabulary = [] {
        static const char *const syllables[] = {
            "ka",  "lo",  "mi",  "ne",  "ru", "ta",  "vo",  "si",  "pe",  "dan", "tor", "lim", "gre", "sha",
            "bul", "fen", "qua", "zor", "wi", "har", "col", "mun", "dre", "pli", "sto", "ve",  "nix", "ber"};
        constexpr int count = int(std::size(syllables));
        QStringList words;
        QRandomGenerator random(7);
        QSet<QString> seen;
        while (words.size() < vocabularySize) {
            QString word;
            for (int s = 2 + random.bounded(3); s > 0; --s) {
                word += QLatin1String(syllables[random.bounded(count)]);
            }
            if (!seen.contains(word)) {
                seen.insert(word);
                words.append(word);
            }
        }
        return words;
    }();
    return vocabulary;
}

QString searchBenchLibrary(int count)
{
    const QString folder = QStringLiteral(BREVORA_BENCH_DATA_DIR "/search-%1").arg(count);
    const QString file = folder + QStringLiteral("/db.sqlite3");
    // An existing file is taken as whole without checking its contents.
    if (QFileInfo::exists(file)) {
        return folder;
    }
    QDir().mkpath(folder);
    const QString partial = file + QStringLiteral(".partial");
    QFile::remove(partial);
    {
        // The block ends this connection's lifetime before the rename below.
        auto db = SqliteConnection::open(partial).value();
        mustSucceed(db->execute(ArticleSchema::createTableStatement));
        mustSucceed(db->execute(QStringLiteral("PRAGMA user_version = 1")));
        mustSucceed(db->execute(QStringLiteral("BEGIN")));
        QRandomGenerator random{quint32(count)};
        const ZipfWords zipf;
        // Pieces drawn once and combined per article, so that making a large library takes seconds, while
        // every article still has its own mix of words and its own words at the start of each part.
        std::vector<QString> pieces;
        // There are 512 shared pieces of at least 1,024 characters each.
        for (int i = 0; i < 512; ++i) {
            pieces.push_back(zipf.text(random, 1024));
        }
        // Each part starts with at least 48 characters of fresh words, then whole pieces until it
        // reaches bytes. For example, 1,536 needs two pieces, giving about 2.1 K characters.
        const auto piecesOf = [&](int bytes) {
            QString text = zipf.text(random, 48);
            while (text.size() < bytes) {
                text += pieces.at(random.bounded(int(pieces.size())));
            }
            return text;
        };
        const QStringList categories{QStringLiteral("Science"),  QStringLiteral("Technology"),
                                     QStringLiteral("Business"), QStringLiteral("Health"),
                                     QStringLiteral("Sports"),   QStringLiteral("Entertainment")};
        for (int number = 0; number < count; ++number) {
            // The fixed date and the 0 fill the two columns between the bound ones. Bound column 9
            // gets 1 for about one row in ten.
            SqliteStatement row =
                db->prepare(QStringLiteral("INSERT INTO articles VALUES (?, ?, ?, ?, ?, ?, ?, "
                                           "'2024-01-01T00:00:00.000', ?, 0, ?)"))
                    .value();
            QStringList tags;
            // Two to five tags are drawn from tag0 to tag299, and a tag can repeat.
            for (int t = 2 + random.bounded(4); t > 0; --t) {
                tags.append(QStringLiteral("tag%1").arg(random.bounded(300)));
            }
            // These are the same URLs SearchBench rebuilds from a random number, spread over 500
            // hosts.
            row.bind(1,
                     QStringLiteral("https://www.host%1.example/articles/%2").arg(number % 500).arg(number))
                .bind(2, QStringLiteral("www.host%1.example").arg(number % 500))
                .bind(3, zipf.text(random, 60))
                .bind(4, piecesOf(8 * 1024))
                .bind(5, piecesOf(1536))
                .bind(6, categories.at(random.bounded(int(categories.size()))))
                .bind(7, QStringLiteral("AI"))
                .bind(8, joinTags(tags))
                .bind(9, qint64(random.bounded(10) == 0));
            mustSucceed(row.run());
        }
        mustSucceed(db->execute(QStringLiteral("COMMIT")));
    }
    // Only a whole library takes the name the bench looks for.
    mustSucceed(QFile::rename(partial, file) ? Status<>(Done{})
                                             : Status<>(Error{QStringLiteral("rename failed")}));
    return folder;
}

} // namespace brevora::bench
