# Writes each ```cpp block of a Markdown file to OUT/example_<n>.cpp and, when
# the next block before another heading is a ```text block, that block to
# OUT/example_<n>.txt: what the program must print.
/^```/ && inside {
  inside = 0
  close(file)
  if (kind == "cpp") pending = n
  else pending = 0
  next
}
/^```/ {
  kind = substr($0, 4)
  if (kind == "cpp") {
    inside = 1
    file = OUT "/example_" (++n) ".cpp"
    printf "" > file
  } else if (kind == "text" && pending) {
    inside = 1
    file = OUT "/example_" pending ".txt"
    printf "" > file
  } else {
    inside = 1
    file = "/dev/null"
  }
  next
}
inside { print > file; next }
/^#/ { pending = 0 }
