// SPDX-License-Identifier: MIT
#ifndef OWNEDIT_P_H
#define OWNEDIT_P_H

// Counts the editor's own writes, so that watchers of the document can tell them from the
// user's edits.
class OwnEdit
{
public:
    explicit OwnEdit(int &counter)
        : m_counter(counter)
    {
        ++m_counter;
    }
    ~OwnEdit() { --m_counter; }
    OwnEdit(const OwnEdit &) = delete;
    OwnEdit &operator=(const OwnEdit &) = delete;

private:
    int &m_counter;
};

#endif
