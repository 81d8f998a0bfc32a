#pragma once

// What the library asks of a block instance and does to it.

#include <tarvon_host/block_instance.hpp>

namespace tarvon {

/// Passes a request to the block's dispatcher, if there is a block and it has one.
inline void dispatch(CorvStruct* block, CorvMethod method, int argument, void* out)
{
    if (block && block->dispatcher)
        block->dispatcher(block, method, argument, out);
}

/// The dispatcher's answer, or `answer` when it gives none.
template <class Answer = int>
Answer ask(CorvStruct* block, CorvMethod method, Answer answer = {})
{
    dispatch(block, method, 0, &answer);
    return answer;
}

/// Marks the diagnostic's last item as being about the block.
void attachBlockHandle(CorvStruct* block, cvsvDiagnosticImpl* diagnostic);

/// The way to a block's error status, in whichever of its two forms it is.
class fxpCorvStructAccessor {
public:
    explicit fxpCorvStructAccessor(CorvStruct& block) : block_(block) {}

    /// Takes over a diagnostic, which may be null, and puts it after the block's errors.
    void append(void* diagnostic) const;
    /// Takes over a diagnostic, which may be null, and makes it the block's error status in place of any other.
    void replace(void* diagnostic) const;

private:
    cvsvDiagnosticImpl* takeErrorStatus() const;

    CorvStruct& block_;
};

} // namespace tarvon
