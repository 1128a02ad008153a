// Report queries live in this layer.
namespace reports_layer {}
