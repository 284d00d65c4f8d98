// SPDX-License-Identifier: MIT
#ifndef OWNEDIT_P_H
#define OWNEDIT_P_H

#include <QObject>
#include <QPointer>

// Counts the editor's own writes, so that watchers of the document can tell them from the
// user's edits. A receiver of the write may delete @p owner, when one is given, and the counter
// with it; the count is then left alone.
class OwnEdit
{
public:
    explicit OwnEdit(int &counter, const QObject *owner = nullptr)
        : m_counter(counter)
        , m_owner(owner)
        , m_watched(owner != nullptr)
    {
        ++m_counter;
    }
    ~OwnEdit()
    {
        if (!m_watched || m_owner) {
            --m_counter;
        }
    }
    OwnEdit(const OwnEdit &) = delete;
    OwnEdit &operator=(const OwnEdit &) = delete;

private:
    int &m_counter;
    const QPointer<const QObject> m_owner;
    const bool m_watched;
};

#endif
