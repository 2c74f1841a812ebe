/*
 * Turns one field-group change into one compact JSON line and back, and reduces each group's
 * values to a digest. toLine writes the common keys "v", "u", "g", "t" and "m", then only the
 * fields of the record's group. fromLine checks each key's type and bounds in turn and returns the
 * first refusal, so a record comes back either complete or not at all. groupDigest lets a caller
 * tell whether a write changed a group.
 */
#include "sync/ChangeRecord.h"

#include "sync/MachineId.h"
#include "sync/ValueDigest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cmath>

namespace brevora {

namespace {

// Bounds both the url and each single tag.
constexpr qsizetype longestAddress = 8192;
// Far beyond any page text; a longer field is not from this program.
constexpr qsizetype longestText = 32 * 1024 * 1024;
constexpr qsizetype mostTags = 1000;
// Later than any clock this program makes (year 5138), so that a hostile time cannot win forever.
constexpr qint64 latestTime = 100'000'000'000'000;

// Indexed by the FieldGroup value, so this order must match the enum: content 0, favorite 1,
// filing 2, deleted 3.
const char *const groupNames[fieldGroupCount] = {"content", "favorite", "filing", "deleted"};

QString dateText(const QDateTime &date)
{
    // UTC with milliseconds, so one instant yields the same text on every machine, which the
    // content digest relies on.
    return date.toUTC().toString(Qt::ISODateWithMs);
}

Error refused(const QString &why)
{
    return Error{why};
}

Result<QString> textField(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A missing key gives an undefined value, which fails isString, so an absent field and a
    // wrongly typed one are refused alike.
    if (!value.isString()) {
        return refused(QStringLiteral("\"%1\" is missing or not a text").arg(QLatin1String(key)));
    }
    QString text = value.toString();
    if (text.size() > longestText) {
        return refused(QStringLiteral("\"%1\" is too long").arg(QLatin1String(key)));
    }
    return text;
}

Result<bool> flagField(const QJsonObject &object)
{
    const QJsonValue value = object.value(QLatin1String("f"));
    if (!value.isBool()) {
        return refused(QStringLiteral("\"f\" is missing or not true or false"));
    }
    return value.toBool();
}

Result<qint64> wholeNumber(const QJsonObject &object, const char *key, qint64 lowest, qint64 highest)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A non-number reads as NaN, which the checks below refuse; 2.5 fails the floor test and 1e300
    // the upper bound.
    const double number = value.toDouble(std::nan(""));
    if (!value.isDouble() || !std::isfinite(number) || number != std::floor(number) ||
        number < double(lowest) || number > double(highest)) {
        return refused(QStringLiteral("\"%1\" is missing or out of range").arg(QLatin1String(key)));
    }
    return qint64(number);
}

Status<> readContent(const QJsonObject &object, Article &article)
{
    struct Field
    {
        const char *key;
        QString Article::*member;
    };
    // Pointers to members let one loop read all six text fields; any one missing refuses the whole
    // record.
    static constexpr Field fields[] = {{"h", &Article::host},     {"ti", &Article::title},
                                       {"a", &Article::article},  {"s", &Article::summary},
                                       {"c", &Article::category}, {"sc", &Article::subcategory}};
    for (const Field &field : fields) {
        Result<QString> text = textField(object, field.key);
        if (!text) {
            return text.error();
        }
        article.*field.member = std::move(text).value();
    }
    const QJsonValue tags = object.value(QLatin1String("tg"));
    // The count is checked before any tag is read.
    if (!tags.isArray() || tags.toArray().size() > mostTags) {
        return refused(QStringLiteral("\"tg\" is missing or not a list of tags"));
    }
    for (const QJsonValue &tag : tags.toArray()) {
        if (!tag.isString() || tag.toString().size() > longestAddress) {
            return refused(QStringLiteral("\"tg\" holds something other than a tag"));
        }
        article.tags.append(tag.toString());
    }
    const QJsonValue added = object.value(QLatin1String("ad"));
    // The date is optional: a missing or unreadable "ad" leaves modifiedDate unset rather than
    // refusing the record.
    if (added.isString()) {
        const QDateTime date = QDateTime::fromString(added.toString(), Qt::ISODateWithMs);
        if (date.isValid()) {
            article.modifiedDate = date.toUTC();
        }
    }
    return Done{};
}

} // namespace

ChangeRecord ChangeRecord::of(const QString &url, FieldGroup group, Clock clock, const StoredArticle &stored)
{
    ChangeRecord record;
    record.url = url;
    record.group = group;
    record.clock = std::move(clock);
    // Copies the whole stored article, though toLine writes only the group's fields; the url is
    // set from the argument so it matches record.url.
    record.values = stored;
    record.values.article.url = url;
    return record;
}

QByteArray ChangeRecord::toLine() const
{
    // The time goes out as a JSON double; millisecond clocks are far below 2^53, so they read back
    // exact.
    QJsonObject object{{QStringLiteral("v"), formatVersion},
                       {QStringLiteral("u"), url},
                       {QStringLiteral("g"), QLatin1String(groupNames[int(group)])},
                       {QStringLiteral("t"), double(clock.time)},
                       {QStringLiteral("m"), clock.machine}};
    const Article &article = values.article;
    switch (group) {
    case FieldGroup::content:
        object.insert(QStringLiteral("h"), article.host);
        object.insert(QStringLiteral("ti"), article.title);
        object.insert(QStringLiteral("a"), article.article);
        object.insert(QStringLiteral("s"), article.summary);
        // Content carries the category and subcategory as the model's filing; ChangeMerge decides
        // whether they are shown.
        object.insert(QStringLiteral("c"), article.category);
        object.insert(QStringLiteral("sc"), article.subcategory);
        object.insert(QStringLiteral("tg"), QJsonArray::fromStringList(article.tags));
        if (article.modifiedDate) {
            object.insert(QStringLiteral("ad"), dateText(*article.modifiedDate));
        }
        break;
    case FieldGroup::filing:
        object.insert(QStringLiteral("c"), article.category);
        object.insert(QStringLiteral("sc"), article.subcategory);
        break;
    case FieldGroup::favorite:
        object.insert(QStringLiteral("f"), article.isFavorite);
        break;
    case FieldGroup::deleted:
        object.insert(QStringLiteral("f"), values.isDeleted);
        break;
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

Result<ChangeRecord> ChangeRecord::fromLine(QByteArrayView line)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray(), &parseError);
    // A parse error and a top-level array or scalar get the same refusal.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        return refused(QStringLiteral("not a JSON object"));
    }
    const QJsonObject object = document.object();
    // A version of 0 or below is refused; one above formatVersion gets its own message, so the log
    // tells that a newer build wrote the line.
    Result<qint64> version = wholeNumber(object, "v", 1, std::numeric_limits<int>::max());
    if (!version) {
        return version.error();
    }
    if (version.value() > formatVersion) {
        return refused(
            QStringLiteral("written by a newer version of Brevora (format %1)").arg(version.value()));
    }
    ChangeRecord record;
    Result<QString> url = textField(object, "u");
    if (!url) {
        return url.error();
    }
    const QUrl parsed(url.value(), QUrl::StrictMode);
    // Strict parsing plus the host and scheme checks keep only absolute http and https addresses;
    // a file: or mailto: address fails.
    if (url.value().size() > longestAddress || !parsed.isValid() || parsed.host().isEmpty() ||
        (parsed.scheme() != u"http" && parsed.scheme() != u"https")) {
        return refused(QStringLiteral("\"u\" is not a web address"));
    }
    record.url = url.value();
    record.values.article.url = record.url;
    const QString groupName = object.value(QLatin1String("g")).toString();
    int group = 0;
    // A missing or non-text "g" reads as empty text, matches no name and is refused.
    while (group < fieldGroupCount && groupName != QLatin1String(groupNames[group])) {
        ++group;
    }
    if (group == fieldGroupCount) {
        return refused(QStringLiteral("\"g\" names no field group"));
    }
    record.group = FieldGroup(group);
    // Starts at 1: clock time 0 means never changed, so no record may claim it.
    Result<qint64> time = wholeNumber(object, "t", 1, latestTime);
    if (!time) {
        return time.error();
    }
    record.clock.time = time.value();
    // A non-text "m" becomes empty text before MachineId::isValid checks it.
    record.clock.machine = object.value(QLatin1String("m")).toString();
    if (!MachineId::isValid(record.clock.machine)) {
        return refused(QStringLiteral("\"m\" is not a machine id"));
    }
    Article &article = record.values.article;
    switch (record.group) {
    case FieldGroup::content:
        if (Status<> read = readContent(object, article); !read) {
            return read.error();
        }
        break;
    case FieldGroup::filing:
        for (auto [key, member] :
             {std::pair{"c", &Article::category}, std::pair{"sc", &Article::subcategory}}) {
            Result<QString> text = textField(object, key);
            if (!text) {
                return text.error();
            }
            article.*member = std::move(text).value();
        }
        break;
    case FieldGroup::favorite:
    case FieldGroup::deleted: {
        Result<bool> flag = flagField(object);
        if (!flag) {
            return flag.error();
        }
        (record.group == FieldGroup::favorite ? article.isFavorite : record.values.isDeleted) = flag.value();
        break;
    }
    }
    return record;
}

qint64 groupDigest(const StoredArticle &stored, FieldGroup group)
{
    const Article &article = stored.article;
    ValueDigest digest;
    switch (group) {
    case FieldGroup::content:
        // Without the category: the filing digest follows it, whoever set it.
        digest.add(article.host)
            .add(article.title)
            .add(article.article)
            .add(article.summary)
            .add(article.tags)
            .add(article.modifiedDate ? dateText(*article.modifiedDate) : QString());
        break;
    case FieldGroup::filing:
        // Filing covers only the two category fields, whoever set them, while the content digest
        // above leaves them out.
        digest.add(article.category).add(article.subcategory);
        break;
    case FieldGroup::favorite:
        digest.add(article.isFavorite);
        break;
    case FieldGroup::deleted:
        digest.add(stored.isDeleted);
        break;
    }
    return digest.value();
}

} // namespace brevora
