#pragma once

#include <utility>

namespace velotrine {

// A flag of the calling thread, raised while a Raised of it lives there (they nest): a mode a
// caller sets for all it calls on its thread without passing it down. `Tag` names the flag.
template <typename Tag> class ThreadFlag {
public:
    static bool isRaised() { return t_raised; }

    class Raised {
    public:
        Raised()
            : m_outer(std::exchange(t_raised, true))
        {
        }
        ~Raised() { t_raised = m_outer; }
        Raised(const Raised&) = delete;
        Raised& operator=(const Raised&) = delete;

    private:
        bool m_outer;
    };

private:
    static inline thread_local bool t_raised = false;
};

} // namespace velotrine
