#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Removes the variables for as long as the object lives; a child started
// meanwhile gets the environment without them.
class WithoutVariables {
public:
    explicit WithoutVariables(std::vector<std::string> names) : m_names(std::move(names))
    {
        for (const std::string& name : m_names) {
            const char* value = std::getenv(name.c_str());
            m_values.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name.c_str());
        }
    }
    ~WithoutVariables()
    {
        for (std::size_t i = 0; i < m_names.size(); ++i)
            if (m_values[i])
                setenv(m_names[i].c_str(), m_values[i]->c_str(), 1);
    }
    WithoutVariables(const WithoutVariables&) = delete;
    WithoutVariables& operator=(const WithoutVariables&) = delete;

private:
    std::vector<std::string> m_names;
    std::vector<std::optional<std::string>> m_values;
};

} // namespace testsupport
