# Binary trees of objects: each node is an object holding its two children; trees are built,
# walked to count their nodes and dropped, depth 4 to 12, beside a long-lived tree.
# The result is the node count of each depth.


class Node:
    def __init__(self):
        self.left = None
        self.right = None


def make_tree(depth):
    node = Node()
    if depth > 0:
        node.left = make_tree(depth - 1)
        node.right = make_tree(depth - 1)
    return node


def check_tree(node):
    if node.left is None:
        return 1
    return 1 + check_tree(node.left) + check_tree(node.right)


def run(max_depth):
    stretch = make_tree(max_depth + 1)
    result = str(check_tree(stretch))
    del stretch
    long_lived = make_tree(max_depth)
    for depth in range(4, max_depth + 1, 2):
        iterations = 1 << (max_depth - depth + 4)
        total = 0
        for _ in range(iterations):
            tree = make_tree(depth)
            total = total + check_tree(tree)
        result = result + " " + str(total)
    return result + " " + str(check_tree(long_lived))


print("bench-start", flush=True)
bench_result = run(13)
print("bench-end", flush=True)
print(bench_result)
