/*
 * Keeps the references it is given; the busy counter starts with it.
 */
#include "ui/reading/ReadingContext.h"

namespace brevora {

ReadingContext::ReadingContext(ArticleCache &store, Settings &settings, APIKeyStore &keys, QObject *parent)
    : QObject(parent), m_store(store), m_settings(settings), m_keys(keys)
{}

} // namespace brevora
