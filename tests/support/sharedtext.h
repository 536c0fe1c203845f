#pragma once

#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

namespace testsupport {

// An output stream that one thread writes (a run of the tool on its own
// thread) while the test's thread reads what has been written so far.
class SharedText : public std::ostream {
public:
    SharedText() : std::ostream(&m_buffer) {}

    std::string Text() const { return m_buffer.Text(); }

private:
    class Buffer : public std::streambuf {
    public:
        std::string Text() const
        {
            std::lock_guard<std::mutex> guard(m_lock);
            return m_text;
        }

    protected:
        int_type overflow(int_type c) override
        {
            if (traits_type::eq_int_type(c, traits_type::eof()))
                return traits_type::not_eof(c);
            std::lock_guard<std::mutex> guard(m_lock);
            m_text.push_back(traits_type::to_char_type(c));
            return c;
        }
        std::streamsize xsputn(const char* text, std::streamsize count) override
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_text.append(text, static_cast<std::size_t>(count));
            return count;
        }

    private:
        mutable std::mutex m_lock; //!< guards m_text
        std::string m_text;
    };

    Buffer m_buffer;
};

} // namespace testsupport
