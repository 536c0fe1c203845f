/*
 * Binds the page to its link, which must outlive it.
 */
#include "pages/page.h"

CPage::CPage(CLink& link, const QString& caption, QWidget* parent) : QWidget(parent), m_link(link)
{
    setWindowTitle(caption);
}
