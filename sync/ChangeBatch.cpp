#include "sync/ChangeBatch.h"

namespace brevora {

Status<> ChangeBatch::add(ChangeRecord record)
{
    m_records.append(std::move(record));
    if (m_records.size() < m_size) {
        return Done{};
    }
    return finish();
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
