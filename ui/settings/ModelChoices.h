#pragma once

#include <QString>
#include <QStringList>

namespace brevora::modelChoices {

// The models offered when the service's own list cannot be read.
QStringList builtIn();

// Whether a model id names a model that cannot chat (embeddings, speech, images, moderation), which a
// service's list shows among the others.
bool cannotChat(const QString &id);

// The model picker's list: the stored model first, then the service's models that can chat (the built-in ones
// when the service gave none) sorted by name, each once.
QStringList ordered(const QString &stored, const QStringList &fromService);

} // namespace brevora::modelChoices
