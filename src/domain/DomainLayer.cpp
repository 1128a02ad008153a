// Document kinds, postings and settlement live in this layer.
namespace domain_layer {}
