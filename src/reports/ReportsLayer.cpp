// Report kinds and the binding of documents to templates live in this layer.
namespace reports_layer {}
