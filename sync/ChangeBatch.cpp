#include "sync/ChangeBatch.h"

namespace brevora {

Status<> ChangeBatch::add(ChangeRecord record)
{
    // A full batch goes on before the next article's first record, so that an article's records that
    // follow one another are merged together.
    if (m_records.size() >= m_size && m_records.constLast().url != record.url) {
        if (Status<> handed = finish(); !handed) {
            return handed;
        }
    }
    m_records.append(std::move(record));
    return Done{};
}

Status<> ChangeBatch::finish()
{
    if (m_records.isEmpty()) {
        return Done{};
    }
    QList<ChangeRecord> full;
    full.swap(m_records);
    return m_visit(std::move(full));
}

} // namespace brevora
