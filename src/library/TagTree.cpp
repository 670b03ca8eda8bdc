#include "library/TagTree.h"

#include <algorithm>

namespace glyphora {

namespace {

void collectBranches(const TagTree& tree, std::vector<std::shared_ptr<TagTree>>& into)
{
    for (const auto& child : tree.children()) {
        if (child->type() == TagTree::NodeType::node)
            into.push_back(child);
        collectBranches(*child, into);
    }
}

} // namespace

TagTree::TagTree(Group group) : type_(NodeType::group), group_(std::move(group)) {}

TagTree::TagTree(Tag tag) : type_(NodeType::leaf), tag_(std::move(tag)) {}

void TagTree::setChildren(std::vector<std::shared_ptr<TagTree>> children)
{
    children_ = std::move(children);
    if (type_ != NodeType::group)
        type_ = children_.empty() ? NodeType::leaf : NodeType::node;
}

void TagTree::addChild(std::shared_ptr<TagTree> child)
{
    children_.push_back(std::move(child));
    if (type_ == NodeType::leaf)
        type_ = NodeType::node;
}

std::vector<std::shared_ptr<TagTree>> TagTree::branchNodes() const
{
    std::vector<std::shared_ptr<TagTree>> branches;
    collectBranches(*this, branches);
    return branches;
}

namespace {

void collectLeafParents(const TagTree& item, std::vector<std::shared_ptr<TagTree>>& parents)
{
    for (const auto& child : item.children()) {
        const auto& below = child->children();
        if (below.empty())
            continue;
        if (std::all_of(below.begin(), below.end(),
                        [](const auto& each) { return each->type() == TagTree::NodeType::leaf; }))
            parents.push_back(child);
        else
            collectLeafParents(*child, parents);
    }
}

} // namespace

std::vector<std::shared_ptr<TagTree>> TagTree::leafParents() const
{
    std::vector<std::shared_ptr<TagTree>> parents;
    collectLeafParents(*this, parents);
    return parents;
}

std::string TagTree::description() const
{
    std::string text = group_ ? "+" + group_->title : tag_->displayName();
    if (children_.empty())
        return text;
    text += " [";
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (i)
            text += ", ";
        text += children_[i]->description();
    }
    return text + "]";
}

} // namespace glyphora
