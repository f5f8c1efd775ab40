#include "ckeycomb.h"

CKeyComb::CKeyComb(const QString &text)
    : m_text(text.trimmed())
{
}
