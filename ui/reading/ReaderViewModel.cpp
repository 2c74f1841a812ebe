/*
 * Keeps the reader's view state as properties that notify on change, with every setter using one
 * compare, assign and emit helper. It also offers the result property as a binding and looks up a
 * stored summary.
 */
#include "ui/reading/ReaderViewModel.h"

#include "library/ArticleCache.h"

namespace brevora {

namespace {

// Sets field and emits changed on model, which is reached through the pointer to member. A value
// equal to the one held sends no signal.
template <typename T, typename Signal>
void assign(ReaderViewModel *model, T &field, const T &value, Signal changed)
{
    if (field == value) {
        return;
    }
    field = value;
    emit(model->*changed)();
}

} // namespace

ReaderViewModel::ReaderViewModel(QObject *parent) : QObject(parent) {}

ReaderViewModel::~ReaderViewModel() = default;

void ReaderViewModel::setSearchText(const QString &text)
{
    assign(this, m_searchText, text, &ReaderViewModel::searchTextChanged);
}

void ReaderViewModel::setResult(const QString &text)
{
    assign(this, m_result, text, &ReaderViewModel::resultChanged);
}

void ReaderViewModel::setForceReload(bool force)
{
    assign(this, m_forceReload, force, &ReaderViewModel::forceReloadChanged);
}

void ReaderViewModel::setErrorMessage(const QString &message)
{
    assign(this, m_errorMessage, message, &ReaderViewModel::errorMessageChanged);
}

void ReaderViewModel::setShowErrorAlert(bool show)
{
    assign(this, m_showErrorAlert, show, &ReaderViewModel::showErrorAlertChanged);
}

TextBinding ReaderViewModel::resultBinding()
{
    // The property is found by its name, so this string must stay equal to the result Q_PROPERTY
    // in the header.
    return TextBinding::overProperty(this, "result");
}

QString ReaderViewModel::storedSummary(ArticleCache &store, const QString &address)
{
    const std::optional<Article> stored = store.findArticle(address);
    // An address the cache does not hold gives an empty string, not an error.
    return stored ? stored->summary : QString();
}

} // namespace brevora
